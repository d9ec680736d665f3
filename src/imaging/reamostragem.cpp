#include "reamostragem.h"

#include "paralelo.h"
#include "vetorizacao.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace mirevo {

namespace {

constexpr std::int32_t meio_peso = 1 << (bits_fracao_pesos - 1);

inline std::uint8_t limitar_8_bits(std::int32_t soma)
{
    return static_cast<std::uint8_t>(std::clamp(soma >> bits_fracao_pesos, 0, 255));
}

// Eight 32-bit lanes, mapped onto vector registers; loads need not be aligned.
typedef std::int32_t oito_somas __attribute__((vector_size(32)));
typedef std::int32_t oito_carga __attribute__((vector_size(32), aligned(4), may_alias));

// Adds a[k] * w[k], k < n, to somas[k % C]. Runs of 8 * C taps go through
// vector lanes; lane j of part m always holds channel (8 m + j) % C.
template <int C>
[[gnu::always_inline]] inline void produto(const std::int32_t* a, const std::int32_t* w, int n, std::int32_t* somas)
{
    if (n % (8 * C) != 0) {
        for (int k = 0; k < n; ++k) somas[k % C] += a[k] * w[k];
        return;
    }
    oito_somas parciais[C] = {};
    for (int k = 0; k < n; k += 8 * C)
        for (int m = 0; m < C; ++m) {
            const oito_somas amostras = *reinterpret_cast<const oito_carga*>(a + k + 8 * m);
            const oito_somas pesos = *reinterpret_cast<const oito_carga*>(w + k + 8 * m);
            parciais[m] += amostras * pesos;
        }
    if constexpr (C == 1) {
        // Tree sum of the lanes: halves, then pairs, then neighbours.
        typedef std::int32_t quatro_somas __attribute__((vector_size(16)));
        quatro_somas q = __builtin_shufflevector(parciais[0], parciais[0], 0, 1, 2, 3)
                       + __builtin_shufflevector(parciais[0], parciais[0], 4, 5, 6, 7);
        q += __builtin_shufflevector(q, q, 2, 3, 0, 1);
        q += __builtin_shufflevector(q, q, 1, 0, 3, 2);
        somas[0] += q[0];
    } else {
        for (int m = 0; m < C; ++m)
            for (int j = 0; j < 8; ++j) somas[(8 * m + j) % C] += parciais[m][j];
    }
}

// Output columns [x0, x0 + n) of one source row, widened to 32 bits once so
// the overlapping tap windows load straight into vector lanes; `linha` holds
// source column `origem_x` first. `pesos` holds each output's taps repeated
// for its C channels, taps_max * C apart, starting with output x0.
template <int C>
[[gnu::always_inline]] inline void linha_horizontal(const std::int32_t* linha, int origem_x, const coeficientes& h,
                                                    const std::int32_t* pesos, int x0, int n, std::uint8_t* saida)
{
    for (int i = 0; i < n; ++i) {
        const int xs = x0 + i;
        std::int32_t somas[C];
        for (int c = 0; c < C; ++c) somas[c] = meio_peso;
        produto<C>(linha + std::size_t(h.inicio[xs] - origem_x) * C, pesos + std::size_t(i) * h.taps_max * C,
                   h.quantidade[xs] * C, somas);
        for (int c = 0; c < C; ++c) saida[i * C + c] = limitar_8_bits(somas[c]);
    }
}

// One output row from the intermediate rows; `base` is the first row it reads.
[[gnu::always_inline]] inline void linha_vertical(const std::uint8_t* base, std::size_t passo, const std::int32_t* pesos,
                    int quantidade, std::int32_t* somas, std::uint8_t* saida, std::size_t amostras)
{
    std::fill(somas, somas + amostras, meio_peso);
    for (int k = 0; k < quantidade; ++k) {
        const std::uint8_t* linha = base + std::size_t(k) * passo;
        const std::int32_t peso = pesos[k];
        for (std::size_t i = 0; i < amostras; ++i) somas[i] += std::int32_t(linha[i]) * peso;
    }
    for (std::size_t i = 0; i < amostras; ++i) saida[i] = limitar_8_bits(somas[i]);
}

// Output rows [y0, y1) of rectangle r into `destino` (r's first row first).
MIREVO_VETORIZADO void faixa(const vista_fonte& fonte, const coeficientes& h, const std::int32_t* pesos_h, const coeficientes& v,
           const retangulo& r, int y0, int y1, std::uint8_t* destino)
{
    const int c = fonte.canais;
    const std::size_t amostras = std::size_t(r.largura) * c;
    const auto [primeira, fim] = v.fonte_de(y0, y1);
    // Scratch rows, every element written before it is read.
    const std::unique_ptr<std::uint8_t[]> intermedio(new std::uint8_t[amostras * std::size_t(fim - primeira)]);
    const auto [coluna, fim_coluna] = h.fonte_de(r.x, r.direita());
    const std::size_t lidas = std::size_t(fim_coluna - coluna) * c;
    const std::unique_ptr<std::int32_t[]> larga(new std::int32_t[lidas]);
    for (int ys = primeira; ys < fim; ++ys) {
        const std::uint8_t* linha = fonte.dados + std::size_t(ys - fonte.origem_y) * fonte.passo
                                  + std::size_t(coluna - fonte.origem_x) * c;
        for (std::size_t i = 0; i < lidas; ++i) larga[i] = linha[i];
        std::uint8_t* saida = intermedio.get() + std::size_t(ys - primeira) * amostras;
        if (c == 3)
            linha_horizontal<3>(larga.get(), coluna, h, pesos_h, r.x, r.largura, saida);
        else
            linha_horizontal<1>(larga.get(), coluna, h, pesos_h, r.x, r.largura, saida);
    }
    const std::unique_ptr<std::int32_t[]> somas(new std::int32_t[amostras]);
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* base = intermedio.get() + std::size_t(v.inicio[y] - primeira) * amostras;
        linha_vertical(base, amostras, &v.pesos[std::size_t(y) * v.taps_max], v.quantidade[y],
                       somas.get(), destino + std::size_t(y - y0) * amostras, amostras);
    }
}

} // namespace

imagem8 reamostrar(const vista_fonte& fonte, const coeficientes& horizontal,
                   const coeficientes& vertical, const retangulo& r)
{
    if (fonte.canais != 1 && fonte.canais != 3)
        throw std::invalid_argument("só imagens de 1 ou 3 canais são reamostradas");
    bytes_imagem(r.largura, r.altura, fonte.canais);
    imagem8 saida(r.largura, r.altura, fonte.canais);
    if (r.vazio()) return saida;
    const std::int32_t* pesos_h = &horizontal.pesos[std::size_t(r.x) * horizontal.taps_max];
    std::vector<std::int32_t> repetidos;
    if (fonte.canais == 3) {
        repetidos.resize(std::size_t(r.largura) * horizontal.taps_max * 3);
        for (std::size_t k = 0; k < repetidos.size(); ++k) repetidos[k] = pesos_h[k / 3];
        pesos_h = repetidos.data();
    }
    // Each core takes a band of output rows with its own intermediate rows;
    // the few rows shared at a band's edge are cheaper than a barrier.
    em_paralelo(r.altura, 32, [&](int inicio, int fim) {
        faixa(fonte, horizontal, pesos_h, vertical, r, r.y + inicio, r.y + fim, saida.linha(inicio));
    });
    return saida;
}

} // namespace mirevo
