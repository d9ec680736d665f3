#include "dicom_open_window.h"

#include "arvore_exames.h"
#include "nome_visivel.h"
#include "centralizacao.h"
#include "caminho.h"
#include "listagem_pasta.h"
#include "busca_exames.h"

#include "cliente_leitor.h"
#include "normalizacao.h"
#include "imagem_qt.h"
#include "miniatura.h"
#include "textos_exame.h"

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QCoreApplication>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <string>
#include <string_view>
#include <utility>

namespace {

// White text has to be readable, so the dialog carries its own dark look
// instead of inheriting whatever palette the desktop has.
constexpr const char* estilo = R"(
dicom_open_window { background: #242424; }
#lista_frame { background: #2b2b2b; border-radius: 6px; }
#label_pasta { color: white; }
#lista_arquivos { background: transparent; border: none; color: white; outline: 0; }
#lista_arquivos::item { padding: 5px 8px; margin: 2px 0px; border-radius: 6px; }
#lista_arquivos::item:hover { background: #33383d; }
#lista_arquivos::item:selected { background: #1f6aa5; color: white; }
#lista_arquivos::item:selected:hover { background: #2a7fc0; }
#arvore_exames { background: transparent; border: none; color: white; outline: 0; }
#arvore_exames::item { padding: 3px 4px; }
#arvore_exames::item:hover { background: #33383d; }
#arvore_exames::item:selected { background: #1f6aa5; color: white; }
#arvore_exames::item:disabled { color: #6e6e6e; }
#txt_filtro { background: #1f1f1f; color: white; border: 1px solid #4a4d50; border-radius: 6px;
              padding: 4px 6px; }
#txt_filtro:focus { border-color: #1f6aa5; }
#label_vazia { color: #b0b0b0; }
#label_aviso { color: #e0b050; }
#lista_frame QScrollBar:vertical { background: #2b2b2b; border: none; width: 12px; margin: 0px; }
#lista_frame QScrollBar::handle:vertical { background: #4a4d50; border-radius: 5px; min-height: 24px; }
#lista_frame QScrollBar::handle:vertical:hover { background: #696969; }
#lista_frame QScrollBar::add-line:vertical, #lista_frame QScrollBar::sub-line:vertical { height: 0px; }
#lista_frame QScrollBar::add-page:vertical, #lista_frame QScrollBar::sub-page:vertical { background: none; }
#preview_frame { background: #1a1a1a; }
#img_preview { background: black; color: #dce4ee; }
#info_preview { color: white; }
#btn_confirmar { background: #1f6aa5; color: white; border: none; border-radius: 6px;
                 padding: 6px 18px; }
#btn_confirmar:hover { background: #144870; }
#btn_confirmar:disabled { background: #3a3d40; color: #8a8a8a; }
)";

constexpr int papel_nome = Qt::UserRole;

const QString texto_sem_exames = QStringLiteral("Nenhum arquivo .dcm nesta pasta");
const QString texto_filtro_vazio = QStringLiteral("Nenhum exame encontrado");
const QString texto_selecione = QStringLiteral("Selecione um arquivo");

std::string_view nome_base(std::string_view caminho)
{
    return caminho.substr(caminho.rfind('/') + 1);
}

// What the preview shows; made away from the window's thread (a QPixmap
// may not be, so the thumbnail travels as a QImage).
struct preview_pronto {
    QImage miniatura;
    QString linhas;
};

preview_pronto preparar_preview(const mirevo::cliente_leitor& leitor, const std::string& caminho,
                                const mirevo::cancelamento& cancelamento)
{
    mirevo::exame_lido exame = leitor.ler(caminho, 0, &cancelamento);
    // Overtaken while the answer came in: the thumbnail would be thrown away.
    if (cancelamento.cancelado()) throw mirevo::erro_cancelado("pré-visualização substituída");
    return {para_qimage(mirevo::miniatura(*mirevo::normalizar_exame(exame), 250)),
            QString::fromStdString(mirevo::texto_info_preview(exame.ds))};
}

// Qt must not see an exception leave a slot; a failing handler just ends.
template <typename F>
void protegido(F&& acao)
{
    try {
        acao();
    } catch (...) {
    }
}

} // namespace

dicom_open_window::dicom_open_window(QWidget* parent, const std::string& pasta_inicial,
                                     callback callback_abrir, const std::string& leitor)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      leitor(std::make_shared<const mirevo::cliente_leitor>(mirevo::limites_preview, leitor)),
      callback_abrir(std::move(callback_abrir)),
      pasta(pasta_inicial)
{
    // The first preview should not wait for the reader's engine to load.
    this->leitor->preparar_em_segundo_plano();
    setWindowTitle(QStringLiteral("Selecionar Exame"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    centralizar_janela();
    montar_layout();
    carregar_lista();
    show();
    raise();
    activateWindow();
    // Hidden behind "Procurando…", the list takes the keys once it shows.
    if (vista()->isHidden()) devolver_foco_ = true;
    else vista()->setFocus();
}

dicom_open_window::~dicom_open_window() = default;

void dicom_open_window::montar_layout()
{
    auto* grade = new QGridLayout(this);
    grade->setContentsMargins(10, 10, 10, 10);
    grade->setHorizontalSpacing(20);
    // Two fifths of the width for the list (about 300 pixels of the first
    // 800) however wide the dialog grows: long series descriptions get room
    // too.
    grade->setColumnStretch(0, 2);
    grade->setColumnStretch(1, 3);
    grade->setRowStretch(0, 1);

    lista_frame = new QFrame(this);
    lista_frame->setObjectName(QStringLiteral("lista_frame"));
    lista_frame->setMinimumWidth(300);
    auto* coluna_lista = new QVBoxLayout(lista_frame);
    coluna_lista->setContentsMargins(5, 5, 5, 5);
    coluna_lista->setSpacing(10);

    label_pasta = new QLabel(QStringLiteral("Pasta: ")
                                 + mirevo::nome_visivel(nome_base(pasta)),
                             lista_frame);
    label_pasta->setObjectName(QStringLiteral("label_pasta"));
    label_pasta->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    label_pasta->setWordWrap(true);
    label_pasta->setAlignment(Qt::AlignHCenter);
    // 290 of the column less these margins: long names wrap at 280 pixels.
    label_pasta->setContentsMargins(5, 0, 5, 0);
    coluna_lista->addWidget(label_pasta);

    lista_arquivos = new QListWidget(lista_frame);
    lista_arquivos->setObjectName(QStringLiteral("lista_arquivos"));
    lista_arquivos->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_arquivos->setUniformItemSizes(true);
    lista_arquivos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Relative paths keep their file name in sight.
    lista_arquivos->setTextElideMode(Qt::ElideMiddle);
    lista_arquivos->setMouseTracking(true);
    lista_arquivos->installEventFilter(this);
    coluna_lista->addWidget(lista_arquivos, 1);
    // A click and the arrow keys both select; whatever becomes selected is
    // previewed.
    connect(lista_arquivos, &QListWidget::itemSelectionChanged, this, [this] {
        const auto itens = lista_arquivos->selectedItems();
        if (itens.isEmpty()) {
            // Ctrl+click took the mark off the entry that stays selected for
            // confirmation: it goes back on.
            if (auto* atual = lista_arquivos->currentItem(); atual && arquivo_selecionado) {
                const QSignalBlocker bloqueio(lista_arquivos);
                atual->setSelected(true);
            }
            return;
        }
        protegido([&] { mostrar_preview(itens.front()->data(papel_nome).toByteArray().toStdString()); });
    });
    connect(lista_arquivos, &QListWidget::itemDoubleClicked, this, [this] { protegido([this] { confirmar(); }); });
    montar_arvore(coluna_lista);

    label_vazia = new QLabel(texto_sem_exames, lista_frame);
    label_vazia->setObjectName(QStringLiteral("label_vazia"));
    label_vazia->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label_vazia->setWordWrap(true);
    label_vazia->hide();
    coluna_lista->addWidget(label_vazia, 1);

    label_aviso = new QLabel(lista_frame);
    label_aviso->setObjectName(QStringLiteral("label_aviso"));
    label_aviso->setTextFormat(Qt::PlainText);
    label_aviso->setWordWrap(true);
    label_aviso->hide();
    coluna_lista->addWidget(label_aviso);
    grade->addWidget(lista_frame, 0, 0);

    preview_frame = new QFrame(this);
    preview_frame->setObjectName(QStringLiteral("preview_frame"));
    auto* coluna_preview = new QVBoxLayout(preview_frame);
    coluna_preview->setContentsMargins(20, 20, 20, 20);
    coluna_preview->setSpacing(0);

    img_preview = new QLabel(texto_selecione, preview_frame);
    img_preview->setObjectName(QStringLiteral("img_preview"));
    img_preview->setFixedSize(250, 250);
    img_preview->setAlignment(Qt::AlignCenter);
    coluna_preview->addWidget(img_preview, 0, Qt::AlignHCenter);
    coluna_preview->addSpacing(30);

    // Lines aligned to the left of a block that sits in the middle.
    info_preview = new QLabel(preview_frame);
    info_preview->setObjectName(QStringLiteral("info_preview"));
    info_preview->setFont(QFont(QStringLiteral("Arial"), 14));
    info_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info_preview->setTextFormat(Qt::PlainText);
    // However long a value, the label takes the column's width and no more:
    // the dialog's size never follows what a file holds.
    info_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    info_preview->installEventFilter(this);
    coluna_preview->addWidget(info_preview);
    coluna_preview->addStretch(1);

    btn_confirmar = new QPushButton(QStringLiteral("Abrir este Exame"), preview_frame);
    btn_confirmar->setObjectName(QStringLiteral("btn_confirmar"));
    btn_confirmar->setCursor(Qt::PointingHandCursor);
    // Confirming without a selection does nothing, so it cannot be pressed.
    btn_confirmar->setEnabled(false);
    coluna_preview->addWidget(btn_confirmar, 0, Qt::AlignHCenter);
    connect(btn_confirmar, &QPushButton::clicked, this, [this] { protegido([this] { confirmar(); }); });
    grade->addWidget(preview_frame, 0, 1);
    // Last, so that every part already carries the name its rule looks for.
    setStyleSheet(QString::fromLatin1(estilo));
}

void dicom_open_window::centralizar_janela()
{
    const QRect alvo = mirevo::retangulo_centralizado(screen()->size());
    resize(alvo.size());
    move(alvo.topLeft());
}

void dicom_open_window::montar_arvore(QVBoxLayout* coluna)
{
    txt_filtro = new QLineEdit(lista_frame);
    txt_filtro->setObjectName(QStringLiteral("txt_filtro"));
    txt_filtro->setPlaceholderText(QStringLiteral("Filtrar"));
    txt_filtro->setClearButtonEnabled(true);
    txt_filtro->hide();
    coluna->addWidget(txt_filtro);

    arvore = new arvore_exames(lista_frame);
    arvore->setObjectName(QStringLiteral("arvore_exames"));
    arvore->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    arvore->setMouseTracking(true);
    arvore->hide();
    coluna->addWidget(arvore, 1);

    connect(txt_filtro, &QLineEdit::textChanged, this, [this](const QString& texto) {
        arvore->filtrar(texto);
        seguir_filtro();
    });
    auto* atalho = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(atalho, &QShortcut::activated, this, [this] {
        if (!txt_filtro->isVisible()) return;
        txt_filtro->setFocus();
        txt_filtro->selectAll();
    });
    // From the filter, Down goes on to the images it kept.
    txt_filtro->installEventFilter(this);
    connect(arvore, &QTreeWidget::itemSelectionChanged, this, [this] {
        const auto itens = arvore->selectedItems();
        if (itens.isEmpty()) {
            if (auto* atual = arvore->currentItem(); atual && arquivo_selecionado) {
                const QSignalBlocker bloqueio(arvore);
                atual->setSelected(true);
            }
            return;
        }
        // A series (or a study, or a patient) stands for its first image.
        if (const auto imagem = arvore->imagem_de(itens.front()))
            protegido([&] { mostrar_preview(*imagem); });
    });
    connect(arvore, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (arvore->e_imagem(item)) protegido([this] { confirmar(); });
    });
}

QAbstractItemView* dicom_open_window::vista() const
{
    if (modo_arvore) return arvore;
    return lista_arquivos;
}

int dicom_open_window::entradas() const { return modo_arvore ? arvore->quantas_imagens() : lista_arquivos->count(); }

void dicom_open_window::carregar_lista()
{
    lista_arquivos->clear();
    const auto nomes = mirevo::listar_exames(pasta);
    for (const std::string& nome : nomes) adicionar_entrada(nome);
    if (!nomes.empty()) {
        concluir_lista();
        return;
    }
    // An exam CD or another system's folder: its images are looked for in
    // the background and join the tree as they are found.
    // Until the first is found the list says it is searching: a CD whose
    // DICOMDIR names many absent files may take a while to find none.
    modo_arvore = true;
    lista_arquivos->hide();
    atualizar_aviso();
    busca = std::make_unique<busca_exames>(pasta, leitor);
    connect(busca.get(), &busca_exames::encontrados, this, [this](const QList<mirevo::exame_encontrado>& exames) {
        arvore->adicionar(exames);
        seguir_filtro();
    });
    connect(busca.get(), &busca_exames::terminada, this, &dicom_open_window::concluir_lista);
    connect(busca.get(), &busca_exames::aviso, this, [this](const QString& texto) {
        label_aviso->setText(texto);
        label_aviso->setVisible(!texto.isEmpty());
    });
    busca->iniciar();
}

void dicom_open_window::adicionar_entrada(const std::string& nome)
{
    auto* item = new QListWidgetItem(mirevo::nome_visivel(nome), lista_arquivos);
    item->setData(papel_nome, QByteArray::fromStdString(nome));
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void dicom_open_window::mostrar_aviso(const QString& aviso)
{
    if (!aviso.isEmpty()) label_vazia->setText(aviso);
    // Hiding the list takes the keyboard focus away from it: the arrow keys
    // must walk the entries as soon as the first ones arrive.
    devolver_foco_ = devolver_foco_ || vista()->hasFocus();
    label_vazia->setVisible(!aviso.isEmpty());
    vista()->setVisible(aviso.isEmpty());
    // The filter stays while anything was found, so that a text that
    // matches nothing can be changed.
    if (modo_arvore) txt_filtro->setVisible(entradas() > 0);
    if (aviso.isEmpty() && std::exchange(devolver_foco_, false)) vista()->setFocus();
}

void dicom_open_window::atualizar_aviso()
{
    if (entradas() == 0) mostrar_aviso(lista_completa_ ? texto_sem_exames : QStringLiteral("Procurando…"));
    else if (modo_arvore && !arvore->alguma_linha()) mostrar_aviso(texto_filtro_vazio);
    else mostrar_aviso({});
}

void dicom_open_window::seguir_filtro()
{
    const auto itens = arvore->selectedItems();
    const auto imagem = itens.isEmpty() ? std::nullopt : arvore->imagem_de(itens.front());
    if (!imagem) {
        if (arquivo_selecionado) esquecer_selecao();
        arvore->clearSelection();
    } else if (mirevo::juntar_caminho(pasta, *imagem) != arquivo_selecionado) {
        protegido([&] { mostrar_preview(*imagem); });
    }
    atualizar_aviso();
}

void dicom_open_window::esquecer_selecao()
{
    preview.cancelar();
    arquivo_selecionado.reset();
    btn_confirmar->setEnabled(false);
    preview_frame->unsetCursor();
    img_preview->clear();
    img_preview->setText(texto_selecione);
    mostrar_linhas({});
}

void dicom_open_window::concluir_lista()
{
    lista_completa_ = true;
    atualizar_aviso();
    emit lista_concluida();
}

void dicom_open_window::mostrar_linhas(const QString& linhas)
{
    linhas_preview = linhas;
    cortar_linhas();
}

void dicom_open_window::cortar_linhas()
{
    const int largura = info_preview->contentsRect().width();
    // Not laid out yet: its first resize cuts them.
    if (largura <= 0) {
        info_preview->setText(linhas_preview);
        return;
    }
    const QFontMetrics medida = info_preview->fontMetrics();
    QStringList linhas = linhas_preview.split(QLatin1Char('\n'));
    bool cortada = false;
    for (QString& linha : linhas) {
        QString curta = medida.elidedText(linha, Qt::ElideRight, largura);
        cortada = cortada || curta != linha;
        linha = std::move(curta);
    }
    info_preview->setText(linhas.join(QLatin1Char('\n')));
    info_preview->setToolTip(cortada ? linhas_preview : QString());
}

bool dicom_open_window::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == info_preview && evento->type() == QEvent::Resize) cortar_linhas();
    if (objeto == txt_filtro && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Down) {
        // Nothing kept: the keys stay in the filter.
        if (arvore->isHidden()) return true;
        arvore->setFocus();
        QKeyEvent descer(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(arvore, &descer);
        return true;
    }
    // With nothing selected yet, the first key that moves selects an end of
    // the list instead of stepping past the entry the focus rests on.
    if (objeto == lista_arquivos && evento->type() == QEvent::KeyPress
        && lista_arquivos->selectedItems().isEmpty() && lista_arquivos->count() > 0) {
        switch (static_cast<QKeyEvent*>(evento)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
            lista_arquivos->setCurrentRow(0);
            return true;
        case Qt::Key_End:
            lista_arquivos->setCurrentRow(lista_arquivos->count() - 1);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void dicom_open_window::keyPressEvent(QKeyEvent* evento)
{
    // The list passes these on, and so does the button with the focus.
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        protegido([this] { confirmar(); });
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(evento);
    }
}

void dicom_open_window::mostrar_preview(const std::string& nome_arq)
{
    // Recorded before the read, so that an entry whose preview fails or is
    // still being read can be confirmed and reach the load's own report.
    arquivo_selecionado = mirevo::juntar_caminho(pasta, nome_arq);
    btn_confirmar->setEnabled(true);
    // The previous preview stays until this one is ready; the pointer over
    // it says that another is on its way.
    preview_frame->setCursor(Qt::BusyCursor);
    const auto falhar = [this](const std::exception_ptr&) {
        img_preview->setText(QStringLiteral("Erro no Preview"));
        mostrar_linhas(QString::fromStdString(mirevo::texto_info_preview_vazio()));
        terminar_preview();
    };
    try {
        preview.iniciar<preview_pronto>(
            [leitor = leitor, caminho = *arquivo_selecionado](
                const mirevo::cancelamento& cancelamento) {
                return preparar_preview(*leitor, caminho, cancelamento);
            },
            [this](preview_pronto&& pronto) {
                img_preview->setPixmap(QPixmap::fromImage(pronto.miniatura));
                mostrar_linhas(pronto.linhas);
                terminar_preview();
            },
            falhar);
    } catch (...) {
        // Not even started: the preview fails like a failed read.
        falhar(std::current_exception());
    }
}

void dicom_open_window::terminar_preview()
{
    preview_frame->unsetCursor();
    emit preview_concluido();
}

void dicom_open_window::confirmar()
{
    if (!arquivo_selecionado || arquivo_selecionado->empty()) return;
    callback_abrir(*arquivo_selecionado);
    close();
}
