#include "transformacao_imagem.h"

#include "paralelo.h"
#include "vetorizacao.h"

#include <algorithm>
#include <bit>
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

// Pixels [x0, x1) x [y0, y1) of a block whose shown pixel (x, y) is at
// fonte + x * sx + y * sy, the steps in bytes, into `destino` (rows `passo`
// bytes apart). Local restrict pointers, so that the byte stores do not
// make the compiler reload every step from memory.
template <int C>
void copiar_pixels(const std::uint8_t* __restrict fonte, std::ptrdiff_t sx, std::ptrdiff_t sy,
                   std::uint8_t* __restrict destino, std::size_t passo, int x0, int x1, int y0, int y1)
{
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* __restrict s = fonte + y * sy;
        std::uint8_t* __restrict d = destino + std::size_t(y) * passo;
        if (sx == C) {
            std::memcpy(d + x0 * C, s + x0 * C, std::size_t(x1 - x0) * C);
        } else if (sx == -C) {
            int x = x0;
            if constexpr (C == 1)
                // Eight at a time: a byte swap reverses them.
                for (; x + 8 <= x1; x += 8) {
                    std::uint64_t w;
                    std::memcpy(&w, s - x - 7, 8);
                    w = __builtin_bswap64(w);
                    std::memcpy(d + x, &w, 8);
                }
            for (; x < x1; ++x)
                for (int c = 0; c < C; ++c) d[x * C + c] = s[-x * C + c];
        } else {
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < C; ++c) d[x * C + c] = s[x * sx + c];
        }
    }
}

// Byte j of word i swaps with byte i of word j, in three rounds of
// exchanges between words 1, 2 and 4 apart.
void transpor_8x8(std::uint64_t (&w)[8])
{
    constexpr std::uint64_t mascaras[] = {0x00FF00FF00FF00FFull, 0x0000FFFF0000FFFFull, 0x00000000FFFFFFFFull};
    for (int rodada = 0, distancia = 1; rodada < 3; ++rodada, distancia *= 2)
        for (int par = 0; par < 4; ++par) {
            // The par-th word whose bit `distancia` is clear, and its partner.
            const int i = (par / distancia) * 2 * distancia + par % distancia, j = i + distancia;
            const int bits = 8 * distancia;
            const std::uint64_t t = ((w[i] >> bits) ^ w[j]) & mascaras[rodada];
            w[j] ^= t;
            w[i] ^= t << bits;
        }
}

// A grey block of a quarter turn. Stepping byte by byte down the source's
// columns makes every read land on a new line, and with a power-of-two
// width all those lines share a cache set; eight pixels at a time along
// its rows, transposed in registers, touch eight lines instead.
void girar_cinza(const std::uint8_t* fonte, std::ptrdiff_t sx, std::ptrdiff_t sy, std::uint8_t* destino,
                 std::size_t passo, int largura, int altura)
{
    const int largura8 = std::endian::native == std::endian::little ? largura / 8 * 8 : 0;
    const int altura8 = largura8 > 0 ? altura / 8 * 8 : 0;
    for (int y = 0; y < altura8; y += 8) {
        for (int x = 0; x < largura8; x += 8) {
            std::uint64_t w[8];
            for (int i = 0; i < 8; ++i) {
                // Shown column x + i, rows y to y + 7: eight source bytes in a row.
                const std::uint8_t* s = fonte + (x + i) * sx + y * sy;
                std::memcpy(&w[i], sy > 0 ? s : s - 7, 8);
                if (sy < 0) w[i] = __builtin_bswap64(w[i]);
            }
            transpor_8x8(w);
            for (int j = 0; j < 8; ++j) std::memcpy(destino + std::size_t(y + j) * passo + x, &w[j], 8);
        }
    }
    copiar_pixels<1>(fonte, sx, sy, destino, passo, largura8, largura, 0, altura8);
    copiar_pixels<1>(fonte, sx, sy, destino, passo, 0, largura, altura8, altura);
}

template <int C>
void copiar_bloco(const std::uint8_t* fonte, std::ptrdiff_t sx, std::ptrdiff_t sy, std::uint8_t* destino,
                  std::size_t passo, int largura, int altura)
{
    if (C == 1 && (sy == 1 || sy == -1)) girar_cinza(fonte, sx, sy, destino, passo, largura, altura);
    else copiar_pixels<C>(fonte, sx, sy, destino, passo, 0, largura, 0, altura);
}

template <int C>
void transformar_faixas(const imagem8& origem, const percurso& p, imagem8& destino)
{
    const std::uint8_t* fonte = origem.dados.data();
    const std::ptrdiff_t sx = p.sx * C, sy = p.sy * C;
    const int largura = destino.largura, altura = destino.altura;
    const std::size_t passo = destino.passo();
    // Rows that keep their direction are copied whole; a turn goes block by block.
    const int lado = p.sx == 1 || p.sx == -1 ? largura : lado_bloco;
    const int blocos = (altura + lado_bloco - 1) / lado_bloco;
    em_paralelo(blocos, 4, [&](int primeiro, int ultimo) {
        const int y0 = primeiro * lado_bloco, y1 = std::min(altura, ultimo * lado_bloco);
        for (int y = y0; y < y1; y += lado_bloco)
            for (int x = 0; x < largura; x += lado) {
                const std::uint8_t* s = fonte + (p.o * C + x * sx + y * sy);
                copiar_bloco<C>(s, sx, sy, destino.linha(y) + std::size_t(x) * C, passo,
                                std::min(lado, largura - x), std::min(y1, y + lado_bloco) - y);
            }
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
