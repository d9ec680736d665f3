// Construction of the main window and its toolbar commands.

#include "mirevo.h"

#include "arrastar_soltar.h"
#include "atalhos.h"
#include "dialogos.h"
#include "dicom_open_window.h"
#include "estilo_dica.h"
#include "navegacao_pasta.h"
#include "fonte.h"
#include "renderizador.h"
#include "seletor_ferramenta.h"
#include "slider_continuo.h"
#include "sobreposicao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace mirevo::visualizador {

namespace {

// Shared by the menu entry and the button's tip, so both name the same chord.
const QString texto_abrir = QStringLiteral("Abrir DICOM...     CTRL+O");

// Stacks a widget in a column with the given gaps above and below; centred,
// or stretched across with `lados` of margin when `preencher`.
void empilhar(QVBoxLayout* coluna, QWidget* widget, int acima, int abaixo, bool preencher = false,
              int lados = 0)
{
    // The gaps of neighbours add up: 5 below one widget and 10 above the next leave 15 pixels, as
    // long as the column's own spacing is 0.
    coluna->addSpacing(acima);
    if (preencher) {
        auto* linha = new QHBoxLayout;
        // The margins need a row of their own; a centred widget ignores `lados`.
        linha->setContentsMargins(lados, 0, lados, 0);
        linha->addWidget(widget);
        coluna->addLayout(linha);
    } else {
        coluna->addWidget(widget, 0, Qt::AlignHCenter);
    }
    coluna->addSpacing(abaixo);
}

QLabel* titulo_secao(const QString& texto)
{
    auto* label = new QLabel(texto);
    label->setFont(fonte_arial_negrito(16));
    return label;
}

} // namespace

// Builds the window in order of need: the toolbar, panel and canvas exist before they are wired,
// and nomear_widgets follows because it dereferences every field in its list.
mirevo::mirevo(const std::string& leitor)
    : leitor_carga(std::make_shared<const ::mirevo::cliente_leitor>(::mirevo::limites_carga, leitor))
{
    // The first exam should not wait for the reader's engine to load.
    leitor_carga->preparar_em_segundo_plano();
    setWindowTitle(QStringLiteral("Mirevo - Versão 1.00"));
    // The zero timer fires once the event loop runs, after main has called show(). The state is
    // added to the current one, so other window flags survive.
    QTimer::singleShot(0, this, [this] { setWindowState(windowState() | Qt::WindowMaximized); });

    configurar_menu();

    auto* central = new QWidget;
    auto* coluna = new QVBoxLayout(central);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    setCentralWidget(central);

    construir_toolbar();
    coluna->addWidget(toolbar);

    main_container = new QWidget;
    auto* linha = new QHBoxLayout(main_container);
    linha->setContentsMargins(10, 10, 10, 10);
    // Between the panel and the canvas; a hidden panel (full screen) takes
    // its gap along.
    linha->setSpacing(10);
    // The stretch gives this row all the height the fixed toolbar leaves.
    coluna->addWidget(main_container, 1);

    construir_painel();
    linha->addWidget(painel_lateral);

    canvas = new tela;
    // The canvas takes the width left over: in a row 1000 wide, 1000 - 2 * 10 - 10 - 320 leaves
    // 640 + 10 = 650 pixels.
    linha->addWidget(canvas, 1);
    ligar_canvas();
    ligar_sobreposicao();

    nomear_widgets();

    // Always on: Esc stops a load, leaves full screen and clears the
    // measurements.
    atalho_cancelar = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(atalho_cancelar, &QShortcut::activated, this, &mirevo::tecla_esc);

    // The folder travels with the load and comes back in exame_exibido, so stepping keeps to the
    // list the file was picked from.
    auto* navegacao = new navegacao_pasta(
        this, [this](const std::string& caminho, const std::string& pasta) { carregar_exame_direto(caminho, pasta); },
        leitor_carga->executavel());
    // Follows what went on show, not what was asked for, so a load that fails or is cancelled does
    // not move the position in the folder.
    connect(this, &mirevo::exame_exibido, navegacao, &navegacao_pasta::seguir_exame_exibido);
    // The handlers are matched by position. Swapping two of the same shape, such as the mirrors,
    // would still compile and would exchange their keys.
    ligar_atalhos(*this, {[this](int passo) { zoom_por_passo(passo); },
                          // Like the image handlers, and unlike the button, it waits for an exam.
                          [this] {
                              if (exibido_) resetar_vista();
                          },
                          [navegacao](int passo) { navegacao->avancar(passo); },
                          [this](int quartos) { girar(quartos); },
                          [this] { espelhar_h(); },
                          [this] { espelhar_v(); },
                          [this] { alternar_inversao(); }});
    // A dropped file is loaded without a list, so stepping follows its own folder; a dropped
    // folder opens the browser instead.
    aceitar_arquivos_soltos(*this, {[this](const std::string& arquivo) { carregar_exame_direto(arquivo); },
                                    [this](const std::string& pasta) { abrir_navegador(pasta); }});
}

// The body runs while all members still exist, so encerrar_carga can use them. Members go in
// reverse order of declaration afterwards, carga first.
mirevo::~mirevo()
{
    // The load's own threads end with `carga`; the cursor is the application's.
    if (carregando())
        encerrar_carga();
}

void mirevo::nomear_widgets()
{
    // A new named widget needs a row here and must be created before the constructor calls this;
    // no entry may be null.
    const std::pair<QWidget*, const char*> widgets[] = {
        {toolbar, "toolbar"},
        {btn_atalho_abrir, "btn_atalho_abrir"},
        {separador, "separador"},
        {btn_atalho_doacao, "btn_atalho_doacao"},
        {main_container, "main_container"},
        {painel_lateral, "painel_lateral"},
        {slider_brilho, "slider_brilho"},
        {slider_contraste, "slider_contraste"},
        {slider_nitidez, "slider_nitidez"},
        {label_zoom_pct, "label_zoom_pct"},
        {slider_zoom, "slider_zoom"},
        {txt_metadados, "txt_metadados"},
        {canvas, "canvas"},
        {painel_quadros, "painel_quadros"},
        {label_quadro, "label_quadro"},
        {slider_quadro, "slider_quadro"},
        {btn_reproduzir, "btn_reproduzir"},
        {combo_exibicao, "combo_exibicao"},
        {combo_ferramenta, "combo_ferramenta"},
        {label_janela, "label_janela"},
        {label_valor, "label_valor"},
        {chk_informacoes, "chk_informacoes"},
        {sobreposicao_, "sobreposicao"},
    };
    for (const auto& [widget, nome] : widgets) widget->setObjectName(QLatin1String(nome));
}

void mirevo::configurar_menu()
{
    auto* arquivo = menuBar()->addMenu(QStringLiteral("Arquivo"));
    // The chord is bound on the window; the menu only names it.
    connect(arquivo->addAction(texto_abrir), &QAction::triggered, this, &mirevo::abrir_arquivo);
}

void mirevo::construir_toolbar()
{
    toolbar = new QFrame;
    toolbar->setFixedHeight(40);
    auto* linha = new QHBoxLayout(toolbar);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(0);
    // One instance serves both buttons. setStyle takes no ownership, so it must live as long as
    // they do.
    auto* estilo = new estilo_dica(this);

    btn_atalho_abrir = new QPushButton(QString::fromUtf8("\U0001F4C2"));
    btn_atalho_abrir->setFixedSize(30, 30);
    // At the text size the colour emoji is a speck; this fills the button.
    QFont fonte_emoji = btn_atalho_abrir->font();
    fonte_emoji.setPixelSize(18);
    btn_atalho_abrir->setFont(fonte_emoji);
    connect(btn_atalho_abrir, &QPushButton::clicked, this, &mirevo::abrir_arquivo);
    // The one binding of this chord. A second one on the menu action would make it ambiguous, and
    // Qt would then send activatedAmbiguously instead of activated.
    auto* atalho = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    connect(atalho, &QShortcut::activated, this, &mirevo::abrir_arquivo);
    btn_atalho_abrir->setToolTip(texto_abrir);
    btn_atalho_abrir->setStyle(estilo);

    separador = new QFrame;
    separador->setFixedSize(2, 25);
    separador->setStyleSheet(QStringLiteral("background-color: #555555;"));

    btn_atalho_doacao = new QPushButton(QStringLiteral("$$"));
    btn_atalho_doacao->setFixedSize(30, 30);
    connect(btn_atalho_doacao, &QPushButton::clicked, this, &mirevo::mostrar_doacao);
    btn_atalho_doacao->setToolTip(QStringLiteral("Doação"));
    btn_atalho_doacao->setStyle(estilo);

    linha->addSpacing(5);
    linha->addWidget(btn_atalho_abrir, 0, Qt::AlignVCenter);
    // With the 5 pixels before the first button, the separator starts at 5 + 30 + 15 = 50 and the
    // second button at 50 + 2 + 15 = 67.
    linha->addSpacing(5 + 10);
    linha->addWidget(separador, 0, Qt::AlignVCenter);
    linha->addSpacing(10 + 5);
    linha->addWidget(btn_atalho_doacao, 0, Qt::AlignVCenter);
    // Takes the spare width, so the buttons stay at the left.
    linha->addStretch(1);
}

void mirevo::construir_painel()
{
    painel_lateral = new QFrame;
    painel_lateral->setFixedWidth(320);
    auto* moldura = new QVBoxLayout(painel_lateral);
    moldura->setContentsMargins(0, 0, 0, 0);

    // On a short screen the panel scrolls instead of pushing the window
    // taller than the screen.
    auto* rolagem = new QScrollArea;
    rolagem->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width, which shrinks when the vertical bar appears;
    // with a fixed size the centred widgets would not move with it.
    rolagem->setWidgetResizable(true);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    moldura->addWidget(rolagem);

    // Made before any slider, because criar_slider finds the column through this widget's layout.
    conteudo_painel = new QWidget;
    auto* coluna = new QVBoxLayout(conteudo_painel);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);

    empilhar(coluna, titulo_secao(QStringLiteral("FERRAMENTAS")), 10, 10);
    using ::mirevo::ajustes_exibicao;
    // The range sets the limits and the starting value; the member pointer says which adjustment
    // the slider writes.
    slider_brilho = criar_slider(QStringLiteral("Brilho"), ::mirevo::faixa_brilho, &ajustes_exibicao::brilho);
    slider_contraste =
        criar_slider(QStringLiteral("Contraste"), ::mirevo::faixa_contraste, &ajustes_exibicao::contraste);
    slider_nitidez = criar_slider(QStringLiteral("Nitidez"), ::mirevo::faixa_nitidez, &ajustes_exibicao::nitidez);

    label_zoom_pct = new QLabel(QStringLiteral("Zoom: 100%"));
    label_zoom_pct->setFont(fonte_arial_negrito(12));
    empilhar(coluna, label_zoom_pct, 10, 0);

    slider_zoom = new slider_continuo(::mirevo::faixa_zoom.minimo, ::mirevo::faixa_zoom.maximo,
                                      ::mirevo::faixa_zoom.padrao);
    slider_zoom->setFixedWidth(largura_slider);
    connect(slider_zoom, &slider_continuo::valor_alterado, this, &mirevo::zoom_pelo_slider);
    empilhar(coluna, slider_zoom, 5, 5);
    // These helpers append to the same column, so the order of the calls is the order on screen.
    construir_controle_quadros(coluna);
    construir_seletor_exibicao(coluna);
    construir_orientacao(coluna);
    chk_informacoes = criar_opcao_informacoes();
    empilhar(coluna, chk_informacoes, 10, 0);

    auto* btn_resetar = new QPushButton(QStringLiteral("Resetar Vista"));
    // Starts from the button's own palette, so just the one colour role changes.
    QPalette cores = btn_resetar->palette();
    cores.setColor(QPalette::Button, QColor(QStringLiteral("#D35400")));
    btn_resetar->setPalette(cores);
    connect(btn_resetar, &QPushButton::clicked, this, &mirevo::resetar_vista);
    // Stretched, it is 320 - 2 * 20 = 280 pixels wide while no vertical scroll bar takes room.
    empilhar(coluna, btn_resetar, 10, 10, true, 20);

    combo_ferramenta = criar_seletor_ferramenta(coluna, ferramentas_);
    empilhar(coluna, titulo_secao(QStringLiteral("DADOS DO EXAME")), 10, 10);

    txt_metadados = new QPlainTextEdit;
    // Narrower than the panel's 320, since the panel itself never shows a horizontal bar; long
    // rows scroll inside this box.
    txt_metadados->setFixedSize(300, 350);
    // One row per element: a long value scrolls sideways rather than
    // wrapping into rows that look like elements of their own.
    txt_metadados->setLineWrapMode(QPlainTextEdit::NoWrap);
    txt_metadados->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    empilhar(coluna, txt_metadados, 10, 10);
    // On a tall window the spare height gathers here instead of spreading the controls apart.
    coluna->addStretch(1);

    // Done last: the scroll area takes ownership of the content, and Qt expects the layout to be
    // in place by then.
    rolagem->setWidget(conteudo_painel);
}

slider_continuo* mirevo::criar_slider(const QString& texto, const ::mirevo::faixa& faixa,
                                      double ::mirevo::ajustes_exibicao::*campo)
{
    // The cast holds because construir_painel gives this widget a QVBoxLayout; call it only after
    // that.
    auto* coluna = static_cast<QVBoxLayout*>(conteudo_painel->layout());
    empilhar(coluna, new QLabel(texto), 0, 0);
    auto* slider = new slider_continuo(faixa.minimo, faixa.maximo, faixa.padrao);
    slider->setFixedWidth(largura_slider);
    // The member pointer is captured by value, so one handler serves any adjustment. The view is
    // set before the redraw, which would otherwise show the previous value.
    connect(slider, &slider_continuo::valor_alterado, this, [this, campo](double valor) {
        vista_.definir(campo, valor);
        atualizar_imagem();
    });
    empilhar(coluna, slider, 5, 5);
    return slider;
}

void mirevo::ligar_canvas()
{
    connect(canvas, &tela::roda, this, [this](QWheelEvent* evento) {
        // Tests the one bit, so Ctrl together with another modifier still steps frames.
        if (evento->modifiers() & Qt::ControlModifier)
            quadro_pela_roda(evento);
        else
            zoom_pelo_mouse(evento);
    });
    connect(canvas, &tela::tamanho_mudou, this, &mirevo::acompanhar_tela);
    // A press carries the single button that caused it, so one press starts one action at most.
    connect(canvas, &tela::pressionado, this, [this](QMouseEvent* evento) {
        if (evento->button() == Qt::LeftButton)
            iniciar_pan(evento);
        else if (evento->button() == Qt::RightButton)
            iniciar_regua(evento);
        else if (evento->button() == Qt::MiddleButton)
            iniciar_arrasto_janela(evento);
    });
    // A move has no button of its own, so the held ones are read from the mask. With left and
    // right both down, the same move pans and updates the ruler.
    connect(canvas, &tela::movido, this, [this](QMouseEvent* evento) {
        if (evento->buttons() & Qt::LeftButton)
            executar_pan(evento);
        if (evento->buttons() & Qt::RightButton)
            atualizar_regua(evento);
        if (evento->buttons() & Qt::MiddleButton)
            arrastar_janela(evento);
        if (evento->buttons() == Qt::NoButton)
            mostrar_valor_sob_cursor(evento);
    });
    // The value under the pointer follows it without a button held.
    canvas->viewport()->setMouseTracking(true);
    // Only the ruler has work to do on release; the pan and the window drag end because later
    // moves no longer carry their button.
    connect(canvas, &tela::solto, this, [this](QMouseEvent* evento) {
        if (evento->button() == Qt::RightButton)
            finalizar_regua(evento);
    });
}

void mirevo::abrir_arquivo()
{
    // Paths are kept as the file system's bytes and become text just for the dialog; encodeName
    // turns the answer back into bytes.
    const QString pasta = dialogos().escolher_pasta(this, QFile::decodeName(QByteArray::fromStdString(ultima_pasta_)));
    if (!pasta.isEmpty())
        abrir_navegador(QFile::encodeName(pasta).toStdString());
}

void mirevo::abrir_navegador(const std::string& pasta)
{
    // Remembered before an exam is picked, so the chooser starts here next time even if the
    // browser is closed without a choice. Dropped folders count too.
    ultima_pasta_ = pasta;
    // The dialog owns and deletes itself; the window keeps no reference. It
    // closes as soon as the user confirms; the load goes on in this window.
    new dicom_open_window(
        this, pasta,
        [this, pasta](const std::string& caminho) { carregar_exame_direto(caminho, pasta); },
        leitor_carga->executavel());
}

void mirevo::mostrar_doacao()
{
    // The two macros are joined to the literals around them at compile time, so each must expand
    // to a string literal.
    dialogos().informacao(this, QStringLiteral("Doação"),
                          QStringLiteral("Ajude a manter este app!\n\n"
                                         "Envie um PIX de qualquer valor no CPF:\n"
                                         MIREVO_DOACAO_CHAVE "\n\n" MIREVO_DOACAO_NOME));
}

} // namespace mirevo::visualizador
