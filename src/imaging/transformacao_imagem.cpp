#include "transformacao_imagem.h"

#include "paralelo.h"
#include "vetorizacao.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mirevo {

namespace {

// A quarter turn reads the source down its columns; square blocks keep the
// rows they touch in the cache.
constexpr int lado_bloco = 64;

// Where the source pixel of shown pixel (X, Y) is: o + X * sx + Y * sy, in
// pixels from the source's first one. The transform is affine with steps
// of one pixel, so three pixel centres give the whole mapping.
struct percurso {
    std::ptrdiff_t o = 0, sx = 0, sy = 0;
};

percurso percurso_de(const imagem8& origem, const transformacao& t)
{
    const auto indice = [&](double X, double Y) {
        const auto [x, y] = t.para_imagem(X + 0.5, Y + 0.5, origem.largura, origem.altura);
        return std::ptrdiff_t(std::floor(y)) * origem.largura + std::ptrdiff_t(std::floor(x));
    };
    const std::ptrdiff_t o = indice(0, 0);
    return {o, indice(1, 0) - o, indice(0, 1) - o};
}

template <int C>
void copiar_bloco(const imagem8& origem, const percurso& p, imagem8& destino, int x0, int x1, int y0, int y1)
{
    const std::uint8_t* fonte = origem.dados.data();
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* d = destino.linha(y) + std::size_t(x0) * C;
        const std::uint8_t* s = fonte + (p.o + x0 * p.sx + y * p.sy) * C;
        if (p.sx == 1) {
            std::memcpy(d, s, std::size_t(x1 - x0) * C);
            continue;
        }
        for (int x = x0; x < x1; ++x, d += C, s += p.sx * C)
            for (int c = 0; c < C; ++c) d[c] = s[c];
    }
}

template <int C>
void transformar_faixas(const imagem8& origem, const percurso& p, imagem8& destino)
{
    const int blocos = (destino.altura + lado_bloco - 1) / lado_bloco;
    em_paralelo(blocos, 4, [&](int primeiro, int ultimo) {
        const int y0 = primeiro * lado_bloco, y1 = std::min(destino.altura, ultimo * lado_bloco);
        for (int y = y0; y < y1; y += lado_bloco)
            for (int x = 0; x < destino.largura; x += lado_bloco)
                copiar_bloco<C>(origem, p, destino, x, std::min(destino.largura, x + lado_bloco), y,
                                std::min(y1, y + lado_bloco));
    });
}

MIREVO_VETORIZADO void inverter_trecho(std::uint8_t* dados, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) dados[i] = std::uint8_t(255 - dados[i]);
}

} // namespace

imagem8 transformar(const imagem8& origem, const transformacao& t)
{
    if (t.identidade() || origem.dados.empty()) return origem;
    const auto [largura, altura] = t.tamanho_exibido(origem.largura, origem.altura);
    imagem8 destino(largura, altura, origem.canais);
    const percurso p = percurso_de(origem, t);
    if (origem.canais == 3) transformar_faixas<3>(origem, p, destino);
    else transformar_faixas<1>(origem, p, destino);
    return destino;
}

void inverter(imagem8& imagem)
{
    const std::size_t passo = imagem.passo();
    em_paralelo(imagem.altura, 64, [&](int y0, int y1) {
        inverter_trecho(imagem.linha(y0), std::size_t(y1 - y0) * passo);
    });
}

} // namespace mirevo
