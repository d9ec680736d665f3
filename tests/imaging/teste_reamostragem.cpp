/*
 * Checks the image resampler through properties its output must have, not through stored reference
 * images. Most tests build a small source image, compute one set of coefficients per axis for the
 * full output size and ask for the whole output or a rectangle of it. Rectangles must match the
 * same area cut from the whole, byte for byte, even when only the needed part of the source is
 * supplied. Other tests cover flat images, scale 1, aliasing on reduction, the sums of the weights
 * and the refusal of an enormous output.
 */
#include "apoio_imagens.h"
#include "reamostragem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace mirevo {
namespace {

using teste::recorte;

// A fixed pattern with sharp changes between neighbours, so that an offset of one pixel or a
// swapped channel shows up in the comparisons, and the same on every run.
imagem8 textura(int largura, int altura, int canais)
{
    imagem8 img(largura, altura, canais);
    for (std::size_t i = 0; i < img.dados.size(); ++i) img.dados[i] = std::uint8_t((i * i * 13 + i * 5) % 256);
    return img;
}

// A negative width stands for the whole output. The coefficients are computed for the full size
// even when r is smaller, so r is a window on the same result and not a resize of its own.
imagem8 redimensionar(const imagem8& img, int largura, int altura, const filtro_reamostragem& f,
                      retangulo r = {0, 0, -1, -1})
{
    if (r.largura < 0) r = {0, 0, largura, altura};
    return reamostrar({img.dados.data(), img.passo(), 0, 0, img.canais}, calcular_coeficientes(img.largura, largura, f),
                      calcular_coeficientes(img.altura, altura, f), r);
}

struct caso_tamanho {
    const char* nome;
    int largura, altura, canais, nova_largura, nova_altura;
};

const auto tamanhos = testing::Values(caso_tamanho{"amplia", 23, 17, 1, 80, 61},
                                      caso_tamanho{"reduz", 90, 70, 3, 21, 16},
                                      caso_tamanho{"misto", 64, 9, 1, 13, 50},
                                      caso_tamanho{"reduz_muito", 200, 150, 1, 3, 2},
                                      caso_tamanho{"amplia_muito_rgb", 5, 4, 3, 77, 70},
                                      caso_tamanho{"um_pixel", 1, 1, 1, 9, 4});

auto nome_caso = [](const auto& info) { return std::string(info.param.nome); };

class reamostragem : public testing::TestWithParam<caso_tamanho> {};

// Weights are rounded to integers, so their sum can miss 1 slightly; the output must still come
// back exact. The values 0 and 255 also exercise the ends of the 8-bit range.
TEST_P(reamostragem, imagem_constante_continua_constante)
{
    const auto& c = GetParam();
    for (const std::uint8_t valor : {0, 1, 128, 254, 255})
        for (const auto* filtro : {&filtro_lanczos3, &filtro_bicubico}) {
            imagem8 img(c.largura, c.altura, c.canais);
            std::fill(img.dados.begin(), img.dados.end(), valor);
            const imagem8 saida = redimensionar(img, c.nova_largura, c.nova_altura, *filtro);
            EXPECT_TRUE(std::all_of(saida.dados.begin(), saida.dados.end(), [&](auto v) { return v == valor; }))
                << int(valor);
        }
}

// Covers the whole output, two opposite corners, an inner block and two one-pixel strips. For an
// 80 by 61 output the inner block is 41 by 31 at (26, 15). The divisions keep each rectangle
// inside even the smallest output, 3 by 2.
TEST_P(reamostragem, retangulo_igual_ao_recorte)
{
    const auto& c = GetParam();
    const imagem8 img = textura(c.largura, c.altura, c.canais);
    const imagem8 inteira = redimensionar(img, c.nova_largura, c.nova_altura, filtro_lanczos3);
    const int w = c.nova_largura, h = c.nova_altura;
    for (const retangulo r : {retangulo{0, 0, w, h}, retangulo{0, 0, 1, 1}, retangulo{w - 1, h - 1, 1, 1},
                              retangulo{w / 3, h / 4, w / 2 + 1, h / 2 + 1}, retangulo{w / 2, 0, w - w / 2, 1},
                              retangulo{0, h / 2, 1, h - h / 2}}) {
        const imagem8 parte = redimensionar(img, w, h, filtro_lanczos3, r);
        EXPECT_EQ(parte, recorte(inteira, r.x, r.y, r.largura, r.altura)) << r.x << "," << r.y;
    }
}

// The source view may hold only what the rectangle reads.
TEST_P(reamostragem, vista_parcial_da_fonte_basta)
{
    const auto& c = GetParam();
    const imagem8 img = textura(c.largura, c.altura, c.canais);
    const int w = c.nova_largura, h = c.nova_altura;
    const auto ch = calcular_coeficientes(c.largura, w, filtro_lanczos3);
    const auto cv = calcular_coeficientes(c.altura, h, filtro_lanczos3);
    // std::max keeps the rectangle from being empty: with an output height of 2, h / 5 is 0.
    const retangulo r{w / 4, h / 3, std::max(w / 3, 1), std::max(h / 5, 1)};
    const auto [x0, x1] = ch.fonte_de(r.x, r.direita());
    const auto [y0, y1] = cv.fonte_de(r.y, r.baixo());
    const imagem8 pedaco = recorte(img, x0, y0, x1 - x0, y1 - y0);
    // x0 and y0 tell the resampler where the piece starts in the full image, since the
    // coefficients still count source pixels from the full image's corner.
    const imagem8 parte = reamostrar({pedaco.dados.data(), pedaco.passo(), x0, y0, c.canais}, ch, cv, r);
    EXPECT_EQ(parte, recorte(redimensionar(img, w, h, filtro_lanczos3), r.x, r.y, r.largura, r.altura));
}

INSTANTIATE_TEST_SUITE_P(tamanhos, reamostragem, tamanhos, nome_caso);

TEST(reamostragem, escala_1_e_identidade)
{
    for (const int canais : {1, 3}) {
        const imagem8 img = textura(37, 29, canais);
        EXPECT_EQ(redimensionar(img, 37, 29, filtro_lanczos3), img);
        EXPECT_EQ(redimensionar(img, 37, 29, filtro_bicubico), img);
    }
}

// A one-pixel checkerboard shrunk by 4 holds no detail the output can show:
// without the widened support it would alias into a pattern.
TEST(reamostragem, reducao_sem_serrilhado)
{
    imagem8 xadrez(64, 64, 1);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) xadrez.linha(y)[x] = (x + y) % 2 ? 255 : 0;
    for (const auto* filtro : {&filtro_lanczos3, &filtro_bicubico}) {
        // Sixteen source pixels, half 0 and half 255, fall on each output pixel, so a sound
        // reduction comes out near 127.5 everywhere. The band from 120 to 135 leaves room for the
        // filter's ripple.
        const imagem8 saida = redimensionar(xadrez, 16, 16, *filtro);
        const auto [menor, maior] = std::minmax_element(saida.dados.begin(), saida.dados.end());
        EXPECT_GE(*menor, 120);
        EXPECT_LE(*maior, 135);
    }
}

TEST(coeficientes, normalizados_e_dentro_da_imagem)
{
    for (const auto& [entrada, saida] : {std::pair{100, 7}, std::pair{7, 100}, std::pair{4096, 780}, std::pair{3, 3}}) {
        const auto c = calcular_coeficientes(entrada, saida, filtro_lanczos3);
        for (int i = 0; i < saida; ++i) {
            EXPECT_GE(c.inicio[i], 0);
            EXPECT_LE(c.inicio[i] + c.quantidade[i], entrada);
            // Each output pixel owns a row of taps_max weights, of which only the first
            // quantidade[i] are in use.
            const auto* p = &c.pesos[std::size_t(i) * c.taps_max];
            const auto soma = std::accumulate(p, p + c.quantidade[i], std::int64_t{0});
            // The weights are fixed-point numbers that should add up to 1 << bits_fracao_pesos.
            // Each is rounded on its own, so the tolerance grows by one unit per weight.
            EXPECT_NEAR(double(soma), double(1 << bits_fracao_pesos), c.quantidade[i]);
        }
    }
}

// The rectangle would need 4 * 10^18 bytes, a product that does not fit in 32 bits. Expecting
// std::runtime_error tells a deliberate refusal from a failed allocation, which would throw
// std::bad_alloc.
TEST(reamostragem, tamanho_absurdo_recusado_antes_de_alocar)
{
    const imagem8 img = textura(4, 4, 1);
    const auto c = calcular_coeficientes(4, 8, filtro_lanczos3);
    EXPECT_THROW(reamostrar({img.dados.data(), img.passo(), 0, 0, 1}, c, c, {0, 0, 2000000000, 2000000000}),
                 std::runtime_error);
}

} // namespace
} // namespace mirevo
