#pragma once
// Separable resampling with fixed-point taps: a horizontal pass into an 8-bit
// rounded and clamped intermediate, then a vertical pass. Output pixel i is
// centred at (i + 0.5) * entrada / saida in the source; when shrinking, the
// filter is widened by the reduction factor; each output pixel's weights are
// normalised and taps outside the image are dropped. These integer taps are
// the definition of the result: any rectangle of the output computed alone
// equals the same rectangle of the full output.

#include "imagem8.h"
#include "retangulo.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace mirevo {

struct filtro_reamostragem {
    double (*funcao)(double x);
    double suporte;  // funcao is zero for |x| >= suporte
};

extern const filtro_reamostragem filtro_lanczos3;   // a = 3
extern const filtro_reamostragem filtro_bicubico;   // a = -0.5

inline constexpr int bits_fracao_pesos = 22;  // weights sum to about 1 << 22

// Taps of one direction: output i reads source samples
// [inicio[i], inicio[i] + quantidade[i]) with pesos[i * taps_max + k]. When
// the source is wide enough, every quantidade[i] is taps_max, a multiple of 4.
struct coeficientes {
    int entrada = 0;
    int saida = 0;
    int taps_max = 0;
    std::vector<int> inicio;
    std::vector<int> quantidade;
    std::vector<std::int32_t> pesos;

    // The source range [primeiro, fim) read by outputs [i0, i1), i0 < i1.
    std::pair<int, int> fonte_de(int i0, int i1) const;
};

// Throws erro_exibicao when the table would not fit in memory.
coeficientes calcular_coeficientes(int entrada, int saida, const filtro_reamostragem& filtro);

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

// Size in bytes of a w x h x c picture; throws erro_exibicao when too large.
std::size_t bytes_imagem(int largura, int altura, int canais);

} // namespace mirevo
