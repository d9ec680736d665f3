// Loading an exam: read and normalised in the background, put on show whole
// or not at all.

#include "mirevo.h"

#include "dialogos.h"
#include "renderizador.h"

#include <QApplication>
#include <QShortcut>

#include <new>

namespace visualizador {

struct exame_preparado {
    std::string caminho;
    ::mirevo::conjunto_exame ds;
    ::mirevo::calibracao calibracao;
    std::shared_ptr<const ::mirevo::pixels_normalizados> pixels;
    std::shared_ptr<::mirevo::renderizador> renderizador;
};

namespace {

// Everything about the new exam that does not depend on the window, done
// off the window's thread: the read, the normalisation over the whole array
// and the renderer's checks of its shape.
exame_preparado preparar_exame(const ::mirevo::cliente_leitor& leitor, const std::string& caminho,
                               const ::mirevo::cancelamento& cancelamento)
{
    auto lido = leitor.ler(caminho, 0, &cancelamento);
    // Overtaken while the answer came in: the rest would be thrown away.
    if (cancelamento.cancelado()) throw ::mirevo::erro_cancelado("carga substituída");
    exame_preparado exame;
    exame.caminho = caminho;
    exame.calibracao = ::mirevo::calibracao_pixel(lido.ds);
    exame.pixels = ::mirevo::normalizar_exame(lido);
    exame.renderizador = std::make_shared<::mirevo::renderizador>(exame.pixels);
    exame.ds = std::move(lido.ds);
    return exame;
}

} // namespace

void mirevo::carregar_exame_direto(const std::string& caminho)
{
    if (caminho.empty())
        return;
    parar_reproducao();
    // A load that overtakes another keeps its cursor.
    if (!carregando())
        QApplication::setOverrideCursor(Qt::BusyCursor);
    atalho_cancelar->setEnabled(true);
    const auto falhar = [this](const std::exception_ptr& erro) {
        encerrar_carga();
        relatar_falha(erro);
        emit carga_terminada();
    };
    try {
        carga.iniciar<exame_preparado>(
            [leitor = leitor_carga, caminho](
                const ::mirevo::cancelamento& cancelamento) {
                return preparar_exame(*leitor, caminho, cancelamento);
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
    atalho_cancelar->setEnabled(false);
    QApplication::restoreOverrideCursor();
}

void mirevo::aplicar_exame(exame_preparado&& exame)
{
    // Tried once at the reset's settings before anything changes, so that
    // an exam that cannot be shown leaves the previous one intact.
    try {
        const QSize tamanho = tamanho_canvas();
        const ::mirevo::vista inicial;
        const auto g = inicial.enquadrar(tamanho.width(), tamanho.height(),
                                         exame.renderizador->largura_fonte(),
                                         exame.renderizador->altura_fonte());
        exame.renderizador->regiao({inicial.brilho(), inicial.contraste(), inicial.nitidez(), g.largura,
                                    g.altura},
                                   0, 0, 1, 1);
    } catch (...) {
        relatar_falha(std::current_exception());
        return;
    }
    ds = std::move(exame.ds);
    vista_.definir_calibracao(exame.calibracao);
    pixel_original = std::move(exame.pixels);
    renderizador_exame = std::move(exame.renderizador);
    // A pan belongs to the exam it was made on.
    vista_.centralizar();
    caminho_exame = std::move(exame.caminho);
    iniciar_quadros();
    preencher_exibicao();
    resetar_vista();
    exibir_metadados();
    emit exame_exibido();
}

void mirevo::relatar_falha(const std::exception_ptr& erro)
{
    try {
        std::rethrow_exception(erro);
    } catch (const std::bad_alloc&) {
        dialogos().erro(this, QStringLiteral("Erro"),
                        QStringLiteral("Erro: memória insuficiente para abrir o exame"));
    } catch (const std::exception& e) {
        dialogos().erro(this, QStringLiteral("Erro"),
                        QStringLiteral("Erro: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace visualizador
