#pragma once
// The picture the canvas shows: adjust (clip(p * contraste + brilho)), 8 bits,
// sharpen n times, Lanczos resample to the zoomed size, turn and mirror. Any
// rectangle of the output can be asked for alone and equals the same
// rectangle cut from the full output, so the viewer computes only what is
// visible.

#include "imagem8.h"
#include "normalizacao.h"
#include "pedido_render.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace mirevo {

class renderizador {
public:
    // Throws erro_exibicao unless the array is one frame of rows x columns,
    // grey or RGB.
    explicit renderizador(std::shared_ptr<const pixels_normalizados> pixels);
    ~renderizador();
    renderizador(renderizador&&) noexcept;
    renderizador& operator=(renderizador&&) noexcept;

    int largura_fonte() const;
    int altura_fonte() const;
    int canais() const;

    // The rectangle [x, x+largura) x [y, y+altura) of the resampled image
    // the request describes, turned and mirrored as it says, clipped to it. Throws erro_exibicao for a size
    // that is not positive. Calls from several threads take turns.
    //
    // The caches are keyed by what they depend on: the Lanczos tables by
    // output size (a few sizes are kept, so the logical and the device size
    // of one picture never evict each other), the adjusted source by the
    // request's adjustments but the sharpness and the turn, the sharpened
    // one also by the passes.
    imagem8 regiao(const pedido_render& pedido, int x, int y, int largura, int altura) const;
    // The same region, but only when it is light work: nothing when another
    // thread is rendering, or when it would cost more than `limite` units
    // (a unit is about one source pixel adjusted, sharpened once or read by
    // the resampling; a missing lookup table counts as its largest size).
    // The window computes what is light at once and the rest elsewhere.
    std::optional<imagem8> regiao_leve(const pedido_render& pedido, int x, int y, int largura, int altura,
                                       std::size_t limite) const;
    imagem8 completa(const pedido_render& pedido) const
    {
        return regiao(pedido, 0, 0, pedido.largura, pedido.altura);
    }

    // How many Lanczos tables this renderer has computed: what the cache
    // saves, for the tests and the benchmarks to see.
    std::size_t tabelas_calculadas() const;

private:
    struct estado;
    std::unique_ptr<estado> estado_;
};

} // namespace mirevo
