#include "reamostragem.h"

#include "bytes_imagem.h"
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

// 32-bit lanes mapped onto vector registers; loads need not be aligned.
typedef std::int32_t oito_somas __attribute__((vector_size(32)));
typedef std::int32_t quatro_somas __attribute__((vector_size(16)));
typedef std::int32_t oito_carga __attribute__((vector_size(32), aligned(4), may_alias));
typedef std::int32_t quatro_carga __attribute__((vector_size(16), aligned(4), may_alias));

// somas[j] = sum of a[j][k] * w[k] for k < n, for K sample streams sharing
// one set of taps (channels, neighbouring rows), so each tap load serves all
// of them. With n a multiple of 4 (aligned windows) the products run on
// vector lanes and the lanes are summed as a tree.
template <int K>
[[gnu::always_inline]] inline void produtos(const std::int32_t* const* a, const std::int32_t* w, int n,
                                            std::int32_t* somas)
{
    if (n % 4 != 0) {
        for (int j = 0; j < K; ++j) {
            somas[j] = 0;
            for (int k = 0; k < n; ++k) somas[j] += a[j][k] * w[k];
        }
        return;
    }
    oito_somas oito[K] = {};
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        const oito_somas pesos = *reinterpret_cast<const oito_carga*>(w + k);
        for (int j = 0; j < K; ++j) oito[j] += *reinterpret_cast<const oito_carga*>(a[j] + k) * pesos;
    }
    for (int j = 0; j < K; ++j) {
        quatro_somas q = __builtin_shufflevector(oito[j], oito[j], 0, 1, 2, 3)
                       + __builtin_shufflevector(oito[j], oito[j], 4, 5, 6, 7);
        if (k < n)
            q += *reinterpret_cast<const quatro_carga*>(a[j] + k) * *reinterpret_cast<const quatro_carga*>(w + k);
        q += __builtin_shufflevector(q, q, 2, 3, 0, 1);
        q += __builtin_shufflevector(q, q, 1, 0, 3, 2);
        somas[j] = q[0];
    }
}

// Output columns [x0, x0 + n) of R consecutive source rows. Each row arrives
// widened to 32 bits and split into C planes of `plano` samples that start at
// source column origem_x, so every tap window loads straight into lanes.
// saida[r] receives row r, C samples per pixel.
template <int C, int R>
[[gnu::always_inline]] inline void linhas_horizontais(const std::int32_t* const* planos, std::size_t plano,
                                                      int origem_x, const coeficientes& h, int x0, int n,
                                                      std::uint8_t* const* saida)
{
    for (int i = 0; i < n; ++i) {
        const int xs = x0 + i;
        const std::size_t deslocamento = std::size_t(h.inicio[xs] - origem_x);
        const std::int32_t* janelas[R * C];
        for (int r = 0; r < R; ++r)
            for (int c = 0; c < C; ++c) janelas[r * C + c] = planos[r] + c * plano + deslocamento;
        std::int32_t somas[R * C];
        produtos<R * C>(janelas, &h.pesos[std::size_t(xs) * h.taps_max], h.quantidade[xs], somas);
        for (int r = 0; r < R; ++r)
            for (int c = 0; c < C; ++c) saida[r][i * C + c] = limitar_8_bits(meio_peso + somas[r * C + c]);
    }
}

// Widens `n` pixels of C interleaved 8-bit samples into C planes of 32 bits.
template <int C>
[[gnu::always_inline]] inline void separar_planos(const std::uint8_t* linha, std::size_t n, std::int32_t* planos)
{
    for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < C; ++c) planos[c * n + i] = linha[i * C + c];
}

// The horizontal pass over source rows [primeira, fim), R rows at a time
// (as many as the vector registers hold accumulators for).
template <int C>
[[gnu::always_inline]] inline void passe_horizontal(const vista_fonte& fonte, const coeficientes& h,
                                                    const retangulo& r, int primeira, int fim,
                                                    std::uint8_t* intermedio)
{
    constexpr int R = C == 1 ? 4 : 2;
    const auto [coluna, fim_coluna] = h.fonte_de(r.x, r.direita());
    const std::size_t plano = std::size_t(fim_coluna - coluna);
    const std::size_t amostras = std::size_t(r.largura) * C;
    const std::unique_ptr<std::int32_t[]> memoria(new std::int32_t[R * plano * C]);
    const std::int32_t* planos[R];
    for (int k = 0; k < R; ++k) planos[k] = memoria.get() + k * plano * C;
    for (int ys = primeira; ys < fim; ys += R) {
        const int linhas = std::min(R, fim - ys);
        std::uint8_t* saida[R];
        for (int k = 0; k < linhas; ++k) {
            const std::uint8_t* linha = fonte.dados + std::size_t(ys + k - fonte.origem_y) * fonte.passo
                                      + std::size_t(coluna - fonte.origem_x) * C;
            separar_planos<C>(linha, plano, memoria.get() + k * plano * C);
            saida[k] = intermedio + std::size_t(ys + k - primeira) * amostras;
        }
        if (linhas == R) {
            linhas_horizontais<C, R>(planos, plano, coluna, h, r.x, r.largura, saida);
        } else {
            for (int k = 0; k < linhas; ++k)
                linhas_horizontais<C, 1>(planos + k, plano, coluna, h, r.x, r.largura, saida + k);
        }
    }
}

// One output row from the intermediate rows; `base` is the first row it reads.
[[gnu::always_inline]] inline void linha_vertical(const std::uint8_t* base, std::size_t passo,
                                                  const std::int32_t* pesos, int quantidade, std::int32_t* somas,
                                                  std::uint8_t* saida, std::size_t amostras)
{
    std::fill(somas, somas + amostras, meio_peso);
    for (int k = 0; k < quantidade; ++k) {
        const std::int32_t peso = pesos[k];
        if (peso == 0) continue;  // the padding of an aligned window
        const std::uint8_t* linha = base + std::size_t(k) * passo;
        for (std::size_t i = 0; i < amostras; ++i) somas[i] += std::int32_t(linha[i]) * peso;
    }
    for (std::size_t i = 0; i < amostras; ++i) saida[i] = limitar_8_bits(somas[i]);
}

// Output rows [y0, y1) of rectangle r into `destino` (r's first row first).
MIREVO_VETORIZADO void faixa(const vista_fonte& fonte, const coeficientes& h, const coeficientes& v,
                             const retangulo& r, int y0, int y1, std::uint8_t* destino)
{
    const std::size_t amostras = std::size_t(r.largura) * fonte.canais;
    const auto [primeira, fim] = v.fonte_de(y0, y1);
    // Scratch rows, every element written before it is read.
    const std::unique_ptr<std::uint8_t[]> intermedio(new std::uint8_t[amostras * std::size_t(fim - primeira)]);
    if (fonte.canais == 3)
        passe_horizontal<3>(fonte, h, r, primeira, fim, intermedio.get());
    else
        passe_horizontal<1>(fonte, h, r, primeira, fim, intermedio.get());
    const std::unique_ptr<std::int32_t[]> somas(new std::int32_t[amostras]);
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* base = intermedio.get() + std::size_t(v.inicio[y] - primeira) * amostras;
        linha_vertical(base, amostras, &v.pesos[std::size_t(y) * v.taps_max], v.quantidade[y], somas.get(),
                       destino + std::size_t(y - y0) * amostras, amostras);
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
    // Each core takes a band of output rows with its own intermediate rows;
    // the few rows shared at a band's edge are cheaper than a barrier.
    em_paralelo(r.altura, 32, [&](int inicio, int fim) {
        faixa(fonte, horizontal, vertical, r, r.y + inicio, r.y + fim, saida.linha(inicio));
    });
    return saida;
}

} // namespace mirevo
