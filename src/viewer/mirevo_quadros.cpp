// Multi-frame exams: the frame control, the frame keys, the frame reads and
// playback. What is decided (the frame index, the cache, the clock, the
// rate) is the core's; this file wires it to the widgets.

#include "mirevo.h"

#include "fonte.h"
#include "renderizador.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <vector>

namespace mirevo::visualizador {

namespace {

const QString texto_reproduzir = QString::fromUtf8("\u25B6");
const QString texto_pausar = QString::fromUtf8("\u23F8");

using pixels_quadro = std::shared_ptr<const ::mirevo::pixels_normalizados>;

// Frames read off the window's thread: the reader's answers, checked against
// the exam on show, and their normalisation.
std::vector<pixels_quadro> preparar_quadros(const ::mirevo::cliente_leitor& leitor, const std::string& caminho,
                                            std::uint32_t primeiro, std::uint32_t quantos,
                                            const ::mirevo::matriz_pixels& exibido,
                                            const ::mirevo::cancelamento& cancelamento)
{
    auto lidos = leitor.ler_quadros(caminho, primeiro, quantos, &cancelamento);
    if (cancelamento.cancelado()) throw ::mirevo::erro_cancelado("quadro substituído");
    std::vector<pixels_quadro> quadros;
    for (auto& lido : lidos) {
        const auto& p = lido.pixels;
        if (p.quadros != exibido.quadros || p.linhas != exibido.linhas || p.colunas != exibido.colunas
            || p.canais != exibido.canais)
            throw ::mirevo::erro_leitura("o arquivo mudou desde que foi aberto");
        quadros.push_back(::mirevo::normalizar_exame(lido));
    }
    return quadros;
}

} // namespace

void mirevo::construir_controle_quadros(QVBoxLayout* coluna)
{
    // One row, so that the panel still fits a short screen without scrolling.
    painel_quadros = new QWidget;
    auto* linha = new QHBoxLayout(painel_quadros);
    linha->setContentsMargins(20, 10, 20, 0);
    linha->setSpacing(8);
    label_quadro = new QLabel;
    label_quadro->setFont(fonte_arial_negrito(12));
    slider_quadro = new QSlider(Qt::Horizontal);
    slider_quadro->setAccessibleName(QStringLiteral("Quadro"));
    connect(slider_quadro, &QSlider::valueChanged, this, [this](int valor) { mostrar_quadro(valor - 1); });
    btn_reproduzir = new QPushButton(texto_reproduzir);
    btn_reproduzir->setFixedSize(30, 30);
    btn_reproduzir->setToolTip(QStringLiteral("Reproduzir / pausar"));
    connect(btn_reproduzir, &QPushButton::clicked, this, &mirevo::alternar_reproducao);
    linha->addWidget(label_quadro);
    linha->addWidget(slider_quadro, 1);
    linha->addWidget(btn_reproduzir);
    coluna->addWidget(painel_quadros);
    painel_quadros->hide();

    relogio_reproducao = new QTimer(this);
    relogio_reproducao->setTimerType(Qt::PreciseTimer);
    connect(relogio_reproducao, &QTimer::timeout, this, &mirevo::tique_reproducao);

    // Enabled only while a multi-frame exam is on show: otherwise these keys
    // belong to the widget with the focus.
    const std::pair<int, std::int64_t> teclas[] = {{Qt::Key_PageDown, 1}, {Qt::Key_Right, 1},
                                                   {Qt::Key_PageUp, -1},  {Qt::Key_Left, -1},
                                                   {Qt::Key_Home, 0},     {Qt::Key_End, 0}};
    for (const auto& [tecla, passo] : teclas) {
        auto* atalho = new QShortcut(QKeySequence(tecla), this);
        atalho->setEnabled(false);
        connect(atalho, &QShortcut::activated, this, [this, tecla = tecla, passo = passo] {
            if (tecla == Qt::Key_Home)
                mostrar_quadro(0);
            else if (tecla == Qt::Key_End)
                mostrar_quadro(std::int64_t(vista_.quadros()) - 1);
            else
                passo_quadro(passo);
        });
        atalhos_quadros << atalho;
    }
}

void mirevo::iniciar_quadros()
{
    parar_reproducao();
    leitura_quadro.cancelar();
    cache_quadros_exame.limpar();
    if (pilha_) {
        // A stack's images take the frames' place.
        vista_.definir_quadros(std::uint32_t(pilha_->arquivos.size()));
        vista_.definir_quadro(pilha_->exibida);
    } else {
        vista_.definir_quadros(exibido_.pixel_original()->quadros());
        quadros_por_segundo_exame = ::mirevo::quadros_por_segundo(*ds);
    }
    const bool varios = vista_.quadros() > 1;
    if (varios && !pilha_) {
        cache_quadros_exame.guardar(0, exibido_.pixel_original());
        if (!leitor_quadros)
            leitor_quadros = std::make_shared<const ::mirevo::cliente_leitor>(::mirevo::limites_carga,
                                                                              leitor_carga->executavel());
        leitor_quadros->preparar();
    }
    // Wide enough for any frame number, so the slider keeps still as it moves.
    label_quadro->setMinimumWidth(
        label_quadro->fontMetrics().horizontalAdvance(texto_controle().arg(vista_.quadros()).arg(vista_.quadros())));
    for (auto* atalho : atalhos_quadros) atalho->setEnabled(varios);
    painel_quadros->setVisible(varios);
    atualizar_controle_quadros();
}

void mirevo::atualizar_controle_quadros()
{
    const std::uint32_t total = vista_.quadros();
    const std::uint32_t atual = vista_.quadro() + 1;
    // The slider counts in int; past that it rests at its end, while the
    // label and the keys keep the whole count.
    const auto no_slider = [](std::uint32_t n) { return int(std::min<std::uint32_t>(n, INT_MAX)); };
    const QSignalBlocker silencio(slider_quadro);
    slider_quadro->setRange(1, no_slider(total));
    slider_quadro->setValue(no_slider(atual));
    label_quadro->setText(texto_controle().arg(atual).arg(total));
}

QString mirevo::texto_controle() const
{
    return pilha_ ? QStringLiteral("Imagem: %1 de %2") : QStringLiteral("Quadro: %1 de %2");
}

void mirevo::passo_quadro(std::int64_t passo) { mostrar_quadro(vista_.quadro_a(passo)); }

void mirevo::quadro_pela_roda(QWheelEvent* evento)
{
    const int delta = evento->angleDelta().y();
    // Like scrolling down a page: towards the user is forward.
    if (delta != 0) passo_quadro(delta < 0 ? 1 : -1);
}

void mirevo::mostrar_quadro(std::int64_t quadro)
{
    if (!exibido_ || vista_.quadros() < 2)
        return;
    parar_reproducao();
    vista_.definir_quadro(quadro);
    atualizar_controle_quadros();
    const std::uint32_t pedido = vista_.quadro();
    if (pilha_) {
        mostrar_imagem_pilha(pedido);
        return;
    }
    if (pedido == exibido_.quadro()) {
        // Back to the frame on show: a read still going would replace it.
        leitura_quadro.cancelar();
        return;
    }
    if (auto guardado = cache_quadros_exame.obter(pedido)) {
        leitura_quadro.cancelar();
        exibir_quadro(std::move(guardado));
        return;
    }
    ler_quadro(pedido);
}

void mirevo::ler_quadro(std::uint32_t quadro, std::uint32_t quantos)
{
    const auto inicio = std::chrono::steady_clock::now();
    const auto falhar = [this, caminho = caminho_exame_](const std::exception_ptr& erro) {
        // During playback as by hand: the frame on show stays, and so does
        // the control's account of it.
        parar_reproducao();
        relatar_falha(erro, caminho);
        vista_.definir_quadro(exibido_.quadro());
        atualizar_controle_quadros();
        emit quadro_terminado();
    };
    try {
        leitura_quadro.iniciar<std::vector<pixels_quadro>>(
            [leitor = leitor_quadros, caminho = caminho_exame_, quadro, quantos, exibido = exibido_.pixel_original()](
                const ::mirevo::cancelamento& cancelamento) {
                return preparar_quadros(*leitor, caminho, quadro, quantos, exibido->brutos(), cancelamento);
            },
            [this, quadro, inicio](std::vector<pixels_quadro>&& quadros) {
                for (std::uint32_t i = 0; i < quadros.size(); ++i) cache_quadros_exame.guardar(quadro + i, quadros[i]);
                if (reproduzindo()) {
                    // Shown when their time comes, if it comes in time; the
                    // next read starts at once, so one is always under way.
                    reproducao_->registrar_leitura(std::chrono::steady_clock::now() - inicio);
                    tique_reproducao();
                } else if (quadro == vista_.quadro()) {
                    exibir_quadro(std::move(quadros.front()));
                }
                emit quadro_terminado();
            },
            falhar);
    } catch (...) {
        falhar(std::current_exception());
    }
}

void mirevo::exibir_quadro(std::shared_ptr<const ::mirevo::pixels_normalizados> pixels)
{
    // The shape was checked against the exam on show, so the render keeps
    // the zoom, the pan and the adjustments exactly.
    exibido_ = ::mirevo::exame_em_exibicao(std::move(pixels));
    atualizar_imagem();
}

bool mirevo::reproduzindo() const { return reproducao_ && reproducao_->em_curso(); }

void mirevo::alternar_reproducao()
{
    if (reproduzindo()) {
        parar_reproducao();
        return;
    }
    if (!exibido_ || vista_.quadros() < 2)
        return;
    // Play from the frame on show, even if another was asked for and is
    // still being read.
    leitura_quadro.cancelar();
    leitura_imagem.cancelar();
    vista_.definir_quadro(indice_exibido());
    atualizar_controle_quadros();
    reproducao_.emplace(vista_.quadros(), quadros_por_segundo_exame, vista_.quadro(),
                        std::chrono::steady_clock::now());
    const auto intervalo = std::chrono::duration_cast<std::chrono::milliseconds>(reproducao_->intervalo());
    relogio_reproducao->start(std::max<std::chrono::milliseconds>(intervalo, std::chrono::milliseconds(1)));
    btn_reproduzir->setText(texto_pausar);
    tique_reproducao();
}

void mirevo::parar_reproducao()
{
    if (!reproduzindo())
        return;
    reproducao_->parar();
    relogio_reproducao->stop();
    btn_reproduzir->setText(texto_reproduzir);
}

void mirevo::tique_reproducao()
{
    const auto agora = std::chrono::steady_clock::now();
    const auto pronto = [this](std::uint32_t q) {
        return q == indice_exibido() || (pilha_ ? cache_pilha_.contem(q) : cache_quadros_exame.contem(q));
    };
    if (const auto devido = reproducao_->avancar(agora, pronto)) {
        vista_.definir_quadro(*devido);
        atualizar_controle_quadros();
        if (*devido != indice_exibido()) {
            if (pilha_)
                exibir_imagem_pilha(*devido, cache_pilha_.obter(*devido));
            else
                exibir_quadro(cache_quadros_exame.obter(*devido));
        }
    }
    // A stack's images come from the read-ahead, which follows the image on show.
    if (pilha_ || lendo_quadro())
        return;
    const auto por_leitura = ::mirevo::quadros_por_leitura(exibido_.pixel_original()->brutos().dados.size());
    if (const auto proxima = reproducao_->proxima_leitura(agora, pronto, por_leitura))
        ler_quadro(proxima->primeiro, proxima->quantos);
}

} // namespace mirevo::visualizador
