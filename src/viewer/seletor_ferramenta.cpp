#include "seletor_ferramenta.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mirevo::visualizador {

QComboBox* criar_seletor_ferramenta(QVBoxLayout* coluna, ::mirevo::caixa_ferramentas& caixa)
{
    auto* titulo = new QLabel(QStringLiteral("&Ferramenta (botão direito)"));
    auto* combo = new QComboBox;
    combo->setFixedWidth(190);
    combo->setAccessibleName(QStringLiteral("Ferramenta"));
    for (const auto& entrada : ::mirevo::ferramentas_disponiveis())
        combo->addItem(QString::fromUtf8(entrada.nome.data(), qsizetype(entrada.nome.size())));
    combo->setCurrentIndex(int(caixa.escolhida()));
    titulo->setBuddy(combo);
    titulo->setContentsMargins(20, 0, 20, 5);
    coluna->addWidget(titulo);
    auto* linha = new QHBoxLayout;
    linha->setContentsMargins(20, 0, 20, 5);
    linha->addWidget(combo);
    linha->addStretch(1);
    coluna->addLayout(linha);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [&caixa](int indice) { caixa.escolher(std::size_t(indice)); });
    return combo;
}

} // namespace mirevo::visualizador
