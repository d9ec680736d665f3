#include "reamostragem.h"

#include "paralelo.h"

#include <algorithm>
#include <stdexcept>

namespace mirevo {

namespace {

constexpr std::int32_t meio_peso = 1 << (bits_fracao_pesos - 1);

inline std::uint8_t limitar_8_bits(std::int32_t soma)
{
    return static_cast<std::uint8_t>(std::clamp(soma >> bits_fracao_pesos, 0, 255));
}

// Output columns [x0, x0 + n) of one source row; `linha` points at source
// column `origem_x` of that row.
template <int C>
void linha_horizontal(const std::uint8_t* linha, int origem_x, const coeficientes& h, int x0, int n,
                      std::uint8_t* saida)
{
    for (int i = 0; i < n; ++i) {
        const int xs = x0 + i;
        const std::int32_t* pesos = &h.pesos[std::size_t(xs) * h.taps_max];
        const std::uint8_t* p = linha + std::size_t(h.inicio[xs] - origem_x) * C;
        const int quantidade = h.quantidade[xs];
        for (int c = 0; c < C; ++c) {
            std::int32_t soma = meio_peso;
            for (int k = 0; k < quantidade; ++k) soma += std::int32_t(p[k * C + c]) * pesos[k];
            saida[i * C + c] = limitar_8_bits(soma);
        }
    }
}

// One output row from the intermediate rows; `base` is the first row it reads.
void linha_vertical(const std::uint8_t* base, std::size_t passo, const std::int32_t* pesos,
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
void faixa(const vista_fonte& fonte, const coeficientes& h, const coeficientes& v, const retangulo& r,
           int y0, int y1, std::uint8_t* destino)
{
    const int c = fonte.canais;
    const std::size_t amostras = std::size_t(r.largura) * c;
    const auto [primeira, fim] = v.fonte_de(y0, y1);
    std::vector<std::uint8_t> intermedio(amostras * std::size_t(fim - primeira));
    for (int ys = primeira; ys < fim; ++ys) {
        const std::uint8_t* linha = fonte.dados + std::size_t(ys - fonte.origem_y) * fonte.passo;
        std::uint8_t* saida = intermedio.data() + std::size_t(ys - primeira) * amostras;
        if (c == 3)
            linha_horizontal<3>(linha, fonte.origem_x, h, r.x, r.largura, saida);
        else
            linha_horizontal<1>(linha, fonte.origem_x, h, r.x, r.largura, saida);
    }
    std::vector<std::int32_t> somas(amostras);
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* base = intermedio.data() + std::size_t(v.inicio[y] - primeira) * amostras;
        linha_vertical(base, amostras, &v.pesos[std::size_t(y) * v.taps_max], v.quantidade[y],
                       somas.data(), destino + std::size_t(y - y0) * amostras, amostras);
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
