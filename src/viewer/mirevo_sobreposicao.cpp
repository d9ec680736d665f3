// The on-image text and its check box, full screen and copying the canvas.

#include "mirevo.h"

#include "sobreposicao.h"
#include "textos_janela.h"
#include "texto_copiado.h"
#include "texto_na_imagem.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>

namespace mirevo::visualizador {

// The handler uses sobreposicao_, which ligar_sobreposicao creates, so the box must not be toggled
// before that has run.
QCheckBox* mirevo::criar_opcao_informacoes()
{
    auto* caixa = new QCheckBox(QStringLiteral("Informações na imagem"));
    connect(caixa, &QCheckBox::toggled, this, [this](bool ligada) {
        sobreposicao_->setVisible(ligada);
        // The text goes stale while the box is off, because atualizar_sobreposicao then returns
        // early, so switching it on has to rebuild it.
        atualizar_sobreposicao();
    });
    return caixa;
}

void mirevo::ligar_sobreposicao()
{
    sobreposicao_ = new sobreposicao(canvas->viewport());
    sobreposicao_->hide();
    const auto ligar = [this](QKeySequence tecla, auto acao) {
        connect(new QShortcut(tecla, this), &QShortcut::activated, this, acao);
    };
    // The key goes through the check box, not straight to the overlay, so that the two stay in
    // step.
    ligar(QKeySequence(Qt::Key_I), [this] { chk_informacoes->toggle(); });
    ligar(QKeySequence(Qt::Key_F11), [this] { alternar_tela_cheia(); });
    ligar(QKeySequence(Qt::CTRL | Qt::Key_C), [this] { copiar_tela(); });
}

void mirevo::atualizar_sobreposicao()
{
    if (!ds || !exibido_ || !chk_informacoes->isChecked())
        return;
    ::mirevo::estado_na_imagem estado;
    estado.zoom_percentual = vista_.zoom_percentual();
    // With a lookup table on there is no width and centre to quote, so the combo's current entry
    // names it instead.
    if (const auto& janela = vista_.janela())
        estado.janela = (janela->lut ? combo_exibicao->currentText() : texto_janela(janela->largura, janela->centro))
                            .toStdString();
    // A stack's place is the frame control's to show, not a frame count.
    estado.quadro = pilha_ ? 0 : exibido_.quadro();
    estado.quadros = pilha_ ? 1 : vista_.quadros();
    estado.transformacao_exibida = vista_.transformacao_atual();
    estado.escala_tela = vista_.escala_atual().value_or(1);
    estado.calibracao_exame = {vista_.espacamento(), vista_.unidade()};
    estado.largura_visor = canvas->viewport()->width();
    sobreposicao_->definir(::mirevo::montar_texto_na_imagem(*ds, estado));
}

void mirevo::alternar_tela_cheia()
{
    // The saved state doubles as the flag: it holds a value exactly while full screen entered here
    // lasts.
    if (antes_tela_cheia_) {
        sair_tela_cheia();
        return;
    }
    // Taken before anything is hidden; later it would record a hidden panel and zero margins as
    // the state to return to.
    antes_tela_cheia_ = {windowState(), painel_lateral->isVisible(), main_container->layout()->contentsMargins()};
    toolbar->hide();
    painel_lateral->hide();
    menuBar()->hide();
    main_container->layout()->setContentsMargins(0, 0, 0, 0);
    // Adding the flag keeps the other state bits, such as maximized.
    setWindowState(windowState() | Qt::WindowFullScreen);
}

void mirevo::sair_tela_cheia()
{
    if (!antes_tela_cheia_)
        return;
    // Copied out first, since the reset destroys the stored value.
    const auto antes = *antes_tela_cheia_;
    antes_tela_cheia_.reset();
    main_container->layout()->setContentsMargins(antes.margens);
    menuBar()->show();
    toolbar->show();
    // The panel comes back only if it was visible on entry, unlike the menu bar and toolbar, which
    // are shown regardless.
    painel_lateral->setVisible(antes.painel_visivel);
    setWindowState(antes.estado);
}

void mirevo::tecla_esc()
{
    cancelar_carga();
    sair_tela_cheia();
    apagar_medidas();
}

void mirevo::copiar_tela()
{
    if (!exibido_)
        return;
    auto* dados = new QMimeData;
    // The overlay is a child of the viewport, so the grab includes it when it is visible.
    dados->setImageData(canvas->viewport()->grab().toImage());
    std::optional<::mirevo::texto_na_imagem> texto;
    if (chk_informacoes->isChecked())
        texto = sobreposicao_->texto();
    dados->setText(QString::fromStdString(::mirevo::texto_copiado(texto, ferramentas_.desenhos())));
    // The clipboard takes ownership of dados, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(dados);
}

} // namespace mirevo::visualizador
