#pragma once
// Renders that would hold the window up (the first picture of a large exam,
// a new lookup table, tiles over millions of source pixels) run here, away
// from the window's thread: one at a time, the newest request wins and an
// overtaken one's picture is dropped. The busy cursor shows while one is
// pending.

#include "renderizador.h"
#include "retangulo.h"
#include "tarefa_recente.h"

#include <QImage>
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace mirevo::visualizador {

class render_em_fundo : public QObject {
public:
    // About a few milliseconds of work on the development machine: a slider
    // move on a 1024 x 1024 exam stays on the window's thread, one on a
    // 4096 x 4096 exam at zoom 1 does not.
    static constexpr std::size_t limite_padrao = std::size_t(1) << 22;

    // Work up to `limite_sincrono` units (renderizador::regiao_leve) may be
    // done on the window's thread.
    explicit render_em_fundo(std::size_t limite_sincrono = limite_padrao, QObject* pai = nullptr);
    ~render_em_fundo() override;

    std::size_t limite_sincrono() const { return limite_; }

    // Renders rectangle r of the request on another thread, then, on this
    // object's thread, entregar(picture), unless another request came in
    // between. Returns the request's number.
    std::uint64_t pedir(std::shared_ptr<const ::mirevo::renderizador> renderizador,
                        const ::mirevo::pedido_render& pedido, const ::mirevo::retangulo& r,
                        std::function<void(QImage)> entregar);
    // Whether request `numero` is still being computed.
    bool calculando(std::uint64_t numero) const { return tarefa_.em_andamento() && numero == numero_; }
    bool ocupado() const { return tarefa_.em_andamento(); }
    // The request in progress is abandoned; nothing of it is delivered.
    void cancelar();

private:
    void mostrar_ocupado(bool ocupado);

    std::size_t limite_;
    std::uint64_t numero_ = 0;
    bool cursor_ocupado_ = false;
    tarefa_recente tarefa_;  // last: its threads end before the rest goes
};

} // namespace mirevo::visualizador
