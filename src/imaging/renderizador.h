#pragma once
// The picture the canvas shows: adjust (clip(p * contraste + brilho)), 8 bits,
// sharpen n times, Lanczos resample to the zoomed size. Any rectangle of the
// output can be asked for alone and equals the same rectangle cut from the
// full output, so the viewer computes only what is visible.

#include "imagem8.h"
#include "normalizacao.h"

#include <memory>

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

    // nitidez applies the sharpen filter int(nitidez) times.
    void definir_ajustes(double brilho, double contraste, double nitidez);
    // The full size of the resampled image (the zoomed size).
    void definir_tamanho_saida(int largura, int altura);
    int largura_saida() const;
    int altura_saida() const;

    // The rectangle [x, x+largura) x [y, y+altura) of the resampled image,
    // clipped to it. Safe to call from one thread at a time.
    imagem8 regiao(int x, int y, int largura, int altura) const;
    imagem8 completa() const { return regiao(0, 0, largura_saida(), altura_saida()); }

private:
    struct estado;
    std::unique_ptr<estado> estado_;
};

// The browser's thumbnail: normalised, 8 bits, no adjustment, stretched to
// lado x lado with the bicubic filter. Throws erro_exibicao like the render.
imagem8 miniatura(const pixels_normalizados& pixels, int lado = 250);

} // namespace mirevo
