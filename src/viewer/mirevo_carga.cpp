// Loading an exam: read and normalised in the background, put on show whole
// or not at all.

#include "mirevo.h"

#include "dialogos.h"
#include "nome_visivel.h"
#include "renderizador.h"

#include <QApplication>
#include <QFontMetrics>
#include <QShortcut>

#include <new>
#include <string_view>

namespace mirevo::visualizador {

struct exame_preparado {
    std::string caminho;
    std::optional<std::string> pasta_lista;
    ::mirevo::conjunto_exame ds;
    ::mirevo::calibracao calibracao;
    std::shared_ptr<const ::mirevo::pixels_normalizados> pixels;
    std::shared_ptr<::mirevo::renderizador> renderizador;
};

namespace {

// With "Arquivo: " and the icon, within the 500 pixels beyond which the box
// wraps its text, which would break the name at the ellipsis.
constexpr int largura_nome_na_mensagem = 280;

// Everything about the new exam, done off the window's thread: the read, the
// normalisation over the whole array, the renderer's checks of its shape,
// and a first render at the reset's settings fitted to the canvas of
// `tamanho`, which fails now for an exam that cannot be shown (leaving the
// one on show intact) and leaves the lookup table ready for the first paint.
exame_preparado preparar_exame(const ::mirevo::cliente_leitor& leitor, const std::string& caminho,
                               QSize tamanho, const ::mirevo::cancelamento& cancelamento)
{
    auto lido = leitor.ler(caminho, 0, &cancelamento);
    // Overtaken while the answer came in: the rest would be thrown away.
    if (cancelamento.cancelado()) throw ::mirevo::erro_cancelado("carga substituída");
    exame_preparado exame;
    exame.caminho = caminho;
    exame.calibracao = ::mirevo::calibracao_pixel(lido.ds);
    exame.pixels = ::mirevo::normalizar_exame(lido);
    exame.renderizador = std::make_shared<::mirevo::renderizador>(exame.pixels);
    const ::mirevo::vista inicial;
    const auto g = inicial.enquadrar(tamanho.width(), tamanho.height(), exame.renderizador->largura_fonte(),
                                     exame.renderizador->altura_fonte());
    exame.renderizador->regiao(inicial.pedido(g), 0, 0, 1, 1);
    exame.ds = std::move(lido.ds);
    return exame;
}

// The file's base name as the "Erro" box shows it: one line, and a long
// one cut in the middle, so that both its start and its end stay readable.
QString nome_na_mensagem(const std::string& caminho)
{
    std::string_view nome = caminho;
    if (const auto barra = nome.rfind('/'); barra != std::string_view::npos && barra + 1 < nome.size())
        nome.remove_prefix(barra + 1);
    return QFontMetrics(QApplication::font("QMessageBox"))
        .elidedText(::mirevo::nome_visivel(nome), Qt::ElideMiddle, largura_nome_na_mensagem);
}

} // namespace

void mirevo::carregar_exame_direto(const std::string& caminho, std::optional<std::string> pasta_lista)
{
    if (caminho.empty())
        return;
    parar_reproducao();
    // A load that overtakes another keeps its cursor.
    if (!carregando())
        QApplication::setOverrideCursor(Qt::BusyCursor);
    const auto falhar = [this, caminho](const std::exception_ptr& erro) {
        encerrar_carga();
        relatar_falha(erro, caminho);
        emit carga_terminada();
    };
    try {
        carga.iniciar<exame_preparado>(
            [leitor = leitor_carga, caminho, pasta_lista = std::move(pasta_lista), tamanho = tamanho_canvas()](
                const ::mirevo::cancelamento& cancelamento) {
                auto exame = preparar_exame(*leitor, caminho, tamanho, cancelamento);
                exame.pasta_lista = pasta_lista;
                return exame;
            },
            [this](exame_preparado&& exame) {
                encerrar_carga();
                aplicar_exame(std::move(exame));
                emit carga_terminada();
            },
            falhar);
    } catch (...) {
        // Not even started (no memory, no descriptor left for the
        // cancellation): reported like a failed read.
        falhar(std::current_exception());
    }
}

void mirevo::cancelar_carga()
{
    if (!carregando())
        return;
    carga.cancelar();
    encerrar_carga();
    emit carga_terminada();
}

void mirevo::encerrar_carga()
{
    QApplication::restoreOverrideCursor();
}

void mirevo::aplicar_exame(exame_preparado&& exame)
{
    ds = std::move(exame.ds);
    vista_.definir_calibracao(exame.calibracao);
    exibido_ = {std::move(exame.pixels), std::move(exame.renderizador)};
    caminho_exame_ = std::move(exame.caminho);
    sair_da_pilha();
    iniciar_quadros();
    preencher_exibicao();
    resetar_vista();
    exibir_metadados();
    montar_pilha(exame.pasta_lista);
    emit exame_exibido(caminho_exame_, exame.pasta_lista);
}

void mirevo::relatar_falha(const std::exception_ptr& erro, const std::string& caminho)
{
    QString texto;
    try {
        std::rethrow_exception(erro);
    } catch (const std::bad_alloc&) {
        texto = QStringLiteral("Erro: memória insuficiente para abrir o exame");
    } catch (const std::exception& e) {
        texto = QStringLiteral("Erro: ") + QString::fromUtf8(e.what());
    }
    // After the error's own line, where the box's test for rich text, which
    // stops at the first line break, never sees a name such as "<b>.dcm".
    dialogos().erro(this, QStringLiteral("Erro"),
                    texto + QStringLiteral("\nArquivo: ") + nome_na_mensagem(caminho));
}

} // namespace mirevo::visualizador
