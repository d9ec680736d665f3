// The display selector: the default min-max picture, the file's windows and
// the CT presets; the window dragged with the middle button; the value
// under the pointer. What a window does is the core's; this file wires it.

#include "mirevo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <cmath>

namespace visualizador {

namespace {

QString numero_curto(double v) { return QString::number(v, 'g', 6); }

} // namespace

void mirevo::construir_seletor_exibicao(QVBoxLayout* coluna)
{
    // Alt+E reaches the selector from the keyboard.
    auto* titulo = new QLabel(QStringLiteral("&Exibição"));
    auto* linha = new QHBoxLayout;
    linha->setContentsMargins(20, 0, 20, 0);
    linha->setSpacing(8);
    combo_exibicao = new QComboBox;
    combo_exibicao->setFixedWidth(190);
    combo_exibicao->setAccessibleName(QStringLiteral("Exibição"));
    titulo->setBuddy(combo_exibicao);
    label_janela = new QLabel;
    linha->addWidget(combo_exibicao);
    linha->addWidget(label_janela, 1);
    label_valor = new QLabel;
    label_valor->setContentsMargins(20, 0, 20, 0);
    coluna->addSpacing(10);
    titulo->setContentsMargins(20, 0, 20, 5);
    coluna->addWidget(titulo);
    coluna->addLayout(linha);
    coluna->addWidget(label_valor);
    connect(combo_exibicao, &QComboBox::activated, this, &mirevo::escolher_exibicao);
    preencher_exibicao();
}

void mirevo::preencher_exibicao()
{
    opcoes_exibicao_ = ds ? ::mirevo::opcoes_exibicao(*ds) : std::vector<::mirevo::opcao_exibicao>{};
    combo_exibicao->clear();
    auto* modelo = static_cast<QStandardItemModel*>(combo_exibicao->model());
    for (const auto& opcao : opcoes_exibicao_) {
        combo_exibicao->addItem(QString::fromStdString(opcao.nome));
        modelo->item(combo_exibicao->count() - 1)->setEnabled(opcao.habilitada);
    }
    combo_exibicao->setEnabled(!opcoes_exibicao_.empty());
    selecionar_exibicao_padrao();
}

void mirevo::selecionar_exibicao_padrao()
{
    combo_exibicao->setCurrentIndex(opcoes_exibicao_.empty() ? -1 : 0);
    atualizar_label_janela();
}

void mirevo::escolher_exibicao(int indice)
{
    if (indice < 0 || std::size_t(indice) >= opcoes_exibicao_.size() || !opcoes_exibicao_[indice].habilitada)
        return;
    vista_.definir_janela(opcoes_exibicao_[indice].janela);
    atualizar_label_janela();
    atualizar_imagem();
}

void mirevo::atualizar_label_janela()
{
    const auto& janela = vista_.janela();
    label_janela->setText(janela && !janela->lut ? QStringLiteral("J: %1  C: %2").arg(numero_curto(janela->largura),
                                                                                      numero_curto(janela->centro))
                                                 : QString());
    if (!janela) label_valor->clear();
}

void mirevo::iniciar_arrasto_janela(QMouseEvent* evento)
{
    vista_.marcar_janela({evento->position().x(), evento->position().y()});
}

void mirevo::arrastar_janela(QMouseEvent* evento)
{
    const auto& janela = vista_.janela();
    if (!janela || janela->lut) return;
    vista_.arrastar_janela({evento->position().x(), evento->position().y()});
    atualizar_label_janela();
    atualizar_imagem();
}

void mirevo::mostrar_valor_sob_cursor(QMouseEvent* evento)
{
    const auto& janela = vista_.janela();
    if (!janela || !pixel_original) return;
    const auto p = vista_.para_imagem({evento->position().x(), evento->position().y()});
    const auto& brutos = pixel_original->brutos();
    const double x = p ? std::floor(p->x) : -1, y = p ? std::floor(p->y) : -1;
    if (x < 0 || y < 0 || x >= brutos.colunas || y >= brutos.linhas) {
        label_valor->clear();
        return;
    }
    const std::size_t indice = (std::size_t(y) * brutos.colunas + std::size_t(x)) * brutos.canais;
    const double armazenado = brutos.amostra(indice);
    if (ds && ds->valor("Modality", "") == "CT")
        label_valor->setText(QStringLiteral("HU: %1").arg(std::lround(janela->valor_modalidade(armazenado))));
    else
        label_valor->setText(QStringLiteral("Valor: %1").arg(numero_curto(armazenado)));
}

} // namespace visualizador
