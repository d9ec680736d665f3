/*
 * Builds the tool chooser: a titled combo box filled from the list of available tools, and a hint
 * below it naming the current choice. A change of selection passes the index to the tool box and
 * then rewrites the hint. Tools are matched by position alone, so the combo must keep the list's
 * order. The tool box is held by reference and has to outlive the combo.
 */
#include "seletor_ferramenta.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mirevo::visualizador {

QComboBox* criar_seletor_ferramenta(QVBoxLayout* coluna, ::mirevo::caixa_ferramentas& caixa)
{
    auto* titulo = new QLabel(QStringLiteral("&Ferramenta"));
    auto* combo = new QComboBox;
    combo->setFixedWidth(190);
    combo->setAccessibleName(QStringLiteral("Ferramenta"));
    for (const auto& entrada : ::mirevo::ferramentas_disponiveis())
        combo->addItem(QString::fromUtf8(entrada.nome.data(), qsizetype(entrada.nome.size())));
    // Set before the signal is connected, so the initial choice is not sent back to caixa.
    combo->setCurrentIndex(int(caixa.escolhida()));
    titulo->setBuddy(combo);
    titulo->setContentsMargins(20, 0, 20, 5);
    coluna->addWidget(titulo);
    auto* linha = new QHBoxLayout;
    linha->setContentsMargins(20, 0, 20, 5);
    linha->addWidget(combo);
    linha->addStretch(1);
    coluna->addLayout(linha);
    // What the right button does, as the panel has always said it, naming
    // the tool chosen.
    const auto dica = [combo] { return QStringLiteral("Botão Direito: Medir (%1)").arg(combo->currentText()); };
    auto* botao_direito = new QLabel(dica());
    botao_direito->setObjectName(QStringLiteral("label_botao_direito"));
    coluna->addWidget(botao_direito, 0, Qt::AlignHCenter);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [&caixa, botao_direito, dica](int indice) {
        caixa.escolher(std::size_t(indice));
        botao_direito->setText(dica());
    });
    return combo;
}

} // namespace mirevo::visualizador
