/*
 * Checks the sharpening filter, which changes a picture in place a given number of times. Each
 * pass replaces an interior pixel with (32 p - 2 * the sum of its 8 neighbours) / 16, rounded and
 * clamped to 0..255, and leaves the outermost ring alone. A pass works on the result of the one
 * before, so a pixel depends on one more ring of neighbours each time. The tests go from results
 * worked out by hand, through pictures with no interior, to the margin a cut piece needs to match
 * the whole picture.
 */
#include "apoio_imagens.h"
#include "nitidez.h"

#include <gtest/gtest.h>

namespace mirevo {
namespace {

using teste::imagem_de;
using teste::recorte;

struct caso_nitidez {
    const char* nome;
    imagem8 entrada;
    int vezes;
    imagem8 esperado;
};

// The weights add up to 32 - 8 * 2 = 16, the divisor, which is why a flat picture stays as it is.
// In the RGB case green 100 among 50s gives (3200 - 800) / 16 = 150, and red 200 among zeros gives
// 400, clamped to 255.
class nitidez_conhecida : public testing::TestWithParam<caso_nitidez> {};

TEST_P(nitidez_conhecida, resultado_calculado_a_mao)
{
    imagem8 img = GetParam().entrada;
    // Within a pass the neighbours must be the values from before it. In the 5 x 3 case the pixel
    // 30 sees the old 12 and becomes 5; with the new 0 its neighbours would add up to 432 and give
    // 6.
    aplicar_nitidez(img, GetParam().vezes);
    EXPECT_EQ(img.dados, GetParam().esperado.dados);
}

// Centre results of the 5 x 3 case, (32 p - 2 * neighbours) / 16:
//   100 with neighbours 362: 154.75 -> 155
//    12 with neighbours 598: negative -> 0
//    30 with neighbours 444: 4.5 -> 5 (halves round up)
INSTANTIATE_TEST_SUITE_P(
    casos, nitidez_conhecida,
    testing::Values(
        caso_nitidez{"cinza_5x3",
                     imagem_de(5, 3, 1, {10, 20, 30, 40, 0, 50, 100, 12, 30, 60, 70, 80, 90, 208, 4}), 1,
                     imagem_de(5, 3, 1, {10, 20, 30, 40, 0, 50, 155, 0, 5, 60, 70, 80, 90, 208, 4})},
        caso_nitidez{"satura_em_255", imagem_de(3, 3, 1, {0, 0, 0, 0, 255, 0, 0, 0, 0}), 1,
                     imagem_de(3, 3, 1, {0, 0, 0, 0, 255, 0, 0, 0, 0})},
        caso_nitidez{"uniforme_inalterada", imagem_de(3, 3, 1, std::vector<std::uint8_t>(9, 77)), 5,
                     imagem_de(3, 3, 1, std::vector<std::uint8_t>(9, 77))},
        // Second pass: 155 now has neighbours 10+20+30+50+0+70+80+90 = 350 -> 266.25 -> 255.
        caso_nitidez{"duas_vezes",
                     imagem_de(5, 3, 1, {10, 20, 30, 40, 0, 50, 100, 12, 30, 60, 70, 80, 90, 208, 4}), 2,
                     imagem_de(5, 3, 1, {10, 20, 30, 40, 0, 50, 255, 0, 0, 60, 70, 80, 90, 208, 4})},
        // Each RGB channel on its own: the green one is the grey case above.
        caso_nitidez{"rgb_por_canal",
                     imagem_de(3, 3, 3, {0, 50, 9, 0, 50, 9, 0, 50, 9, 0, 50, 9, 200, 100, 9, 0, 50, 9, 0, 50, 9, 0, 50, 9,
                                         0, 50, 9}),
                     1,
                     imagem_de(3, 3, 3, {0, 50, 9, 0, 50, 9, 0, 50, 9, 0, 50, 9, 255, 150, 9, 0, 50, 9, 0, 50, 9, 0, 50, 9,
                                         0, 50, 9})},
        caso_nitidez{"zero_vezes", imagem_de(3, 3, 1, {0, 0, 0, 0, 9, 0, 0, 0, 0}), 0,
                     imagem_de(3, 3, 1, {0, 0, 0, 0, 9, 0, 0, 0, 0})}),
    [](const auto& info) { return std::string(info.param.nome); });

// Pictures under 3 pixels in either direction have no interior.
class nitidez_pequena : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(nitidez_pequena, fica_inalterada)
{
    const auto [largura, altura] = GetParam();
    imagem8 img(largura, altura, 1);
    // 97 is odd, so the first 256 bytes all differ and a stray write is likely to show.
    for (std::size_t i = 0; i < img.dados.size(); ++i) img.dados[i] = std::uint8_t(i * 97 % 256);
    const imagem8 antes = img;
    aplicar_nitidez(img, 3);
    EXPECT_EQ(img, antes);
}

INSTANTIATE_TEST_SUITE_P(tamanhos, nitidez_pequena,
                         testing::Values(std::pair{1, 1}, std::pair{2, 9}, std::pair{9, 2}, std::pair{1, 40},
                                         std::pair{40, 1}));

// A repeatable, uneven pattern with values from 0 to 250: the first bytes are 0, 38, 138 and 49. A
// flat picture would not do, since sharpening leaves it unchanged.
imagem8 textura(int largura, int altura, int canais)
{
    imagem8 img(largura, altura, canais);
    for (std::size_t i = 0; i < img.dados.size(); ++i) img.dados[i] = std::uint8_t((i * i * 31 + i * 7) % 251);
    return img;
}

TEST(nitidez, anel_externo_fica_inalterado)
{
    imagem8 img = textura(17, 11, 3);
    const imagem8 antes = img;
    aplicar_nitidez(img, 4);
    EXPECT_EQ(recorte(img, 0, 0, 17, 1), recorte(antes, 0, 0, 17, 1));
    EXPECT_EQ(recorte(img, 0, 10, 17, 1), recorte(antes, 0, 10, 17, 1));
    EXPECT_EQ(recorte(img, 0, 0, 1, 11), recorte(antes, 0, 0, 1, 11));
    EXPECT_EQ(recorte(img, 16, 0, 1, 11), recorte(antes, 16, 0, 1, 11));
    // Without this check a filter that did nothing would pass.
    EXPECT_NE(recorte(img, 1, 1, 15, 9), recorte(antes, 1, 1, 15, 9));
}

// The region to compare, in pixels of a 40 x 30 picture; vezes is both the number of passes and
// the margin.
struct caso_bloco {
    const char* nome;
    int x, y, largura, altura, vezes;
};

class nitidez_em_bloco : public testing::TestWithParam<caso_bloco> {};

// A piece cut with a margin of n (clipped at the picture's edges) and
// sharpened n times is exact inside the margin.
TEST_P(nitidez_em_bloco, igual_ao_recorte_da_imagem_inteira)
{
    const auto& c = GetParam();
    const imagem8 original = textura(40, 30, 1);
    imagem8 inteira = original;
    aplicar_nitidez(inteira, c.vezes);
    // The outer ring of a cut piece is never sharpened, so its error creeps one pixel inwards per
    // pass and n passes spoil n rings. Where the margin is clipped, the ring is also the whole
    // picture's own edge and there is no error. The case "meio" cuts x from 7 to 25 and y from 5
    // to 20.
    const int x0 = std::max(c.x - c.vezes, 0), y0 = std::max(c.y - c.vezes, 0);
    const int x1 = std::min(c.x + c.largura + c.vezes, 40), y1 = std::min(c.y + c.altura + c.vezes, 30);
    imagem8 bloco = recorte(original, x0, y0, x1 - x0, y1 - y0);
    aplicar_nitidez(bloco, c.vezes);
    // The region sits at c.x - x0 in the piece: 3 for "meio", but 0 for "canto", whose margin is
    // clipped away.
    EXPECT_EQ(recorte(bloco, c.x - x0, c.y - y0, c.largura, c.altura), recorte(inteira, c.x, c.y, c.largura, c.altura));
}

// In "baixo" the piece is only 2 rows high and has no interior, which still matches because the
// last row of the whole picture is never sharpened either.
INSTANTIATE_TEST_SUITE_P(casos, nitidez_em_bloco,
                         testing::Values(caso_bloco{"meio", 10, 8, 12, 9, 3}, caso_bloco{"canto", 0, 0, 5, 4, 5},
                                         caso_bloco{"borda_direita", 33, 2, 7, 20, 2},
                                         caso_bloco{"um_pixel", 20, 15, 1, 1, 5}, caso_bloco{"baixo", 0, 29, 40, 1, 1}),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace mirevo
