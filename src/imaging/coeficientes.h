#pragma once
// The fixed-point taps of one direction of a separable resampling, and the
// filters they are made from.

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

} // namespace mirevo
