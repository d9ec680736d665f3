// The picture's turn, mirrors and grey-scale inversion: the side panel's
// buttons and the handlers its keys share.

#include "mirevo.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace mirevo::visualizador {

void mirevo::construir_orientacao(QVBoxLayout* coluna)
{
    struct botao {
        const char* nome;
        QString texto;
        QString dica;
        std::function<void()> acao;
    };
    const botao botoes[] = {
        {"btn_girar_esquerda", QStringLiteral("Girar ↺"), QStringLiteral("Girar 90° à esquerda (Shift+R)"),
         [this] { girar(-1); }},
        {"btn_girar_direita", QStringLiteral("Girar ↻"), QStringLiteral("Girar 90° à direita (R)"),
         [this] { girar(1); }},
        {"btn_inverter", QStringLiteral("Inverter"), QStringLiteral("Inverter os tons de cinza (Ctrl+I)"),
         [this] { alternar_inversao(); }},
        {"btn_espelhar_h", QStringLiteral("Espelhar ↔"), QStringLiteral("Espelhar da esquerda para a direita (H)"),
         [this] { espelhar_h(); }},
        {"btn_espelhar_v", QStringLiteral("Espelhar ↕"), QStringLiteral("Espelhar de cima para baixo (V)"),
         [this] { espelhar_v(); }},
    };
    auto* grade = new QGridLayout;
    grade->setContentsMargins(20, 10, 20, 0);
    grade->setSpacing(6);
    int i = 0;
    for (const auto& b : botoes) {
        auto* btn = new QPushButton(b.texto);
        btn->setObjectName(QLatin1String(b.nome));
        btn->setToolTip(b.dica);
        connect(btn, &QPushButton::clicked, this, b.acao);
        grade->addWidget(btn, i / 3, i % 3);
        ++i;
    }
    coluna->addLayout(grade);
}

// Like the other image handlers, each waits for an exam; a turn or a mirror
// fits the picture again, centred, as a reset does.
void mirevo::girar(int quartos)
{
    if (!exibido_) return;
    vista_.girar(quartos);
    atualizar_imagem();
}

void mirevo::espelhar_h()
{
    if (!exibido_) return;
    vista_.espelhar_h();
    atualizar_imagem();
}

void mirevo::espelhar_v()
{
    if (!exibido_) return;
    vista_.espelhar_v();
    atualizar_imagem();
}

void mirevo::alternar_inversao()
{
    if (!exibido_) return;
    vista_.alternar_inversao();
    atualizar_imagem();
}

} // namespace mirevo::visualizador
