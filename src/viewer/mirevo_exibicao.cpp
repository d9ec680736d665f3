// The display selector: the default min-max picture, the file's windows and
// the CT presets; the window dragged with the middle button; the value
// under the pointer. What a window does is the core's; this file wires it.

#include "mirevo.h"

#include "textos_exame.h"
#include "textos_janela.h"
#include "valor_sob_ponto.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>


namespace mirevo::visualizador {

namespace {

const QString nome_personalizada = QStringLiteral("Personalizada");

// An entry names a file's window by its explanation, which the file may
// fill with anything: it is shown as one line of a combo box's length.
constexpr std::size_t limite_nome_opcao = 64;
constexpr int largura_maxima_lista = 400;

// Whatever a file's figures, the panel keeps its fixed width: the label is
// cut instead of widening it.
QLabel* label_do_painel()
{
    auto* label = new QLabel;
    label->setContentsMargins(20, 0, 20, 0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

void mirevo::construir_seletor_exibicao(QVBoxLayout* coluna)
{
    // Alt+E reaches the selector from the keyboard.
    auto* titulo = new QLabel(QStringLiteral("&Exibição"));
    combo_exibicao = new QComboBox;
    combo_exibicao->setFixedWidth(190);
    // However long a file's window explanations, the open list stays
    // readable beside the panel instead of stretching across the screen.
    combo_exibicao->view()->parentWidget()->setMaximumWidth(largura_maxima_lista);
    combo_exibicao->view()->setTextElideMode(Qt::ElideRight);
    combo_exibicao->setAccessibleName(QStringLiteral("Exibição"));
    titulo->setBuddy(combo_exibicao);
    label_janela = label_do_painel();
    label_valor = label_do_painel();
    coluna->addSpacing(10);
    titulo->setContentsMargins(20, 0, 20, 5);
    coluna->addWidget(titulo);
    auto* linha = new QHBoxLayout;
    linha->setContentsMargins(20, 0, 20, 5);
    linha->addWidget(combo_exibicao);
    linha->addStretch(1);
    coluna->addLayout(linha);
    coluna->addWidget(label_janela);
    coluna->addWidget(label_valor);
    connect(combo_exibicao, &QComboBox::activated, this, &mirevo::escolher_exibicao);
    preencher_exibicao();
}

void mirevo::preencher_exibicao()
{
    selecao_exibicao_.preencher(ds ? ::mirevo::opcoes_exibicao(*ds) : std::vector<::mirevo::opcao_exibicao>{});
    combo_exibicao->clear();
    auto* modelo = static_cast<QStandardItemModel*>(combo_exibicao->model());
    for (const auto& opcao : selecao_exibicao_.opcoes()) {
        combo_exibicao->addItem(QString::fromStdString(::mirevo::valor_exibivel(opcao.nome, limite_nome_opcao)));
        modelo->item(combo_exibicao->count() - 1)->setEnabled(opcao.habilitada);
    }
    combo_exibicao->setEnabled(!selecao_exibicao_.opcoes().empty());
    selecionar_exibicao_padrao();
}

void mirevo::selecionar_exibicao_padrao()
{
    selecao_exibicao_.resetar();
    if (combo_exibicao->count() > selecao_exibicao_.indice_personalizada())
        combo_exibicao->removeItem(selecao_exibicao_.indice_personalizada());
    combo_exibicao->setCurrentIndex(selecao_exibicao_.escolhida());
    atualizar_label_janela();
}

void mirevo::escolher_exibicao(int indice)
{
    const auto janela = selecao_exibicao_.escolher(indice);
    if (!janela)
        return;
    vista_.definir_janela(*janela);
    atualizar_label_janela();
    atualizar_imagem();
}

void mirevo::atualizar_label_janela()
{
    const auto& janela = vista_.janela();
    label_janela->setText(janela && !janela->lut ? texto_janela(janela->largura, janela->centro) : QString());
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
    // No preset is what the picture shows any more: the selector says so,
    // under an entry that brings this window back later.
    selecao_exibicao_.personalizar(*vista_.janela());
    if (combo_exibicao->count() == selecao_exibicao_.indice_personalizada())
        combo_exibicao->addItem(nome_personalizada);
    combo_exibicao->setCurrentIndex(selecao_exibicao_.escolhida());
    atualizar_label_janela();
    atualizar_imagem();
}

void mirevo::mostrar_valor_sob_cursor(QMouseEvent* evento)
{
    const auto lido = exibido_ && ds ? valor_sob_ponto(vista_, {evento->position().x(), evento->position().y()},
                                                       exibido_.pixel_original()->brutos(), *ds)
                                     : std::nullopt;
    if (lido) label_valor->setText(texto_valor(lido->valor, lido->hounsfield));
    else label_valor->clear();
}

} // namespace mirevo::visualizador
