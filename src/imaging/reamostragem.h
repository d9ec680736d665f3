#pragma once
// Separable resampling with fixed-point taps: a horizontal pass into an 8-bit
// rounded and clamped intermediate, then a vertical pass. Output pixel i is
// centred at (i + 0.5) * entrada / saida in the source; when shrinking, the
// filter is widened by the reduction factor; each output pixel's weights are
// normalised and taps outside the image are dropped. These integer taps are
// the definition of the result: any rectangle of the output computed alone
// equals the same rectangle of the full output.

#include "coeficientes.h"
#include "imagem8.h"
#include "retangulo.h"

#include <cstddef>
#include <cstdint>

namespace mirevo {

// Part of a source picture: the pixel at (x, y) of the whole source is at
// dados + (y - origem_y) * passo + (x - origem_x) * canais.
struct vista_fonte {
    const std::uint8_t* dados = nullptr;
    std::size_t passo = 0;
    int origem_x = 0;
    int origem_y = 0;
    int canais = 1;
};

// Rectangle r of the resampled picture. The view must hold every source pixel
// that r reads (horizontal.fonte_de over r's columns, vertical over its rows).
imagem8 reamostrar(const vista_fonte& fonte, const coeficientes& horizontal,
                   const coeficientes& vertical, const retangulo& r);

} // namespace mirevo
