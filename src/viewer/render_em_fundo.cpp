/*
 * Runs renders through one task object and hands each picture to the caller's callback, with the
 * busy cursor on while a request is pending. Requests are numbered so that a caller can later ask
 * about its own. Success, failure and cancelling all end by putting the cursor back.
 */
#include "render_em_fundo.h"

#include "imagem_qt.h"

#include <QApplication>

namespace mirevo::visualizador {

render_em_fundo::render_em_fundo(std::size_t limite_sincrono, QObject* pai) : QObject(pai), limite_(limite_sincrono)
{
}

// Without this, a render pending at destruction would leave the application's busy cursor on.
render_em_fundo::~render_em_fundo() { cancelar(); }

std::uint64_t render_em_fundo::pedir(std::shared_ptr<const ::mirevo::renderizador> renderizador,
                                     const ::mirevo::pedido_render& pedido, const ::mirevo::retangulo& r,
                                     std::function<void(QImage)> entregar)
{
    mostrar_ocupado(true);
    const std::uint64_t numero = ++numero_;
    try {
        tarefa_.iniciar<QImage>(
            [renderizador = std::move(renderizador), pedido, r](const ::mirevo::cancelamento& c) {
                // Overtaken while an older render held the renderer.
                if (c.cancelado()) throw ::mirevo::erro_cancelado("render substituído");
                return para_qimage(renderizador->regiao(pedido, r.x, r.y, r.largura, r.altura));
            },
            [this, entregar = std::move(entregar)](QImage&& imagem) {
                // Cleared before the delivery, so that a new request made inside entregar keeps
                // its own busy cursor.
                mostrar_ocupado(false);
                entregar(std::move(imagem));
            },
            // A render that fails keeps what is on show, as at the window's
            // own renders; the next paint asks again.
            [this](std::exception_ptr) { mostrar_ocupado(false); });
    } catch (...) {
        mostrar_ocupado(false);
    }
    return numero;
}

void render_em_fundo::cancelar()
{
    tarefa_.cancelar();
    mostrar_ocupado(false);
}

void render_em_fundo::mostrar_ocupado(bool ocupado)
{
    // Qt stacks override cursors, so each one set needs exactly one restore; repeated calls with
    // the same state must do nothing.
    if (ocupado == cursor_ocupado_)
        return;
    cursor_ocupado_ = ocupado;
    if (ocupado)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace mirevo::visualizador
