/*
 * Checks how an image is fitted, zoomed and centred on a canvas, and which sizes are refused. The
 * first table feeds a canvas, an image and a zoom to `calcular_geometria` and compares each field
 * of the result. The second expects `erro_exibicao` when no positive area is left to draw in or
 * the image is empty. The expected fit takes 20 pixels off each canvas side and keeps the smaller
 * ratio; zoom then multiplies the current scale and leaves the fitted one alone.
 */
#include "geometria.h"

#include <gtest/gtest.h>

namespace mirevo {
namespace {

// `esperado` leaves out the image size, which the test compares with `lw` and `lh` instead.
struct caso_geometria {
    const char* nome;
    int cw, ch, lw, lh;
    double zoom;
    geometria_render esperado;
};

class geometria : public testing::TestWithParam<caso_geometria> {};

TEST_P(geometria, ajuste_zoom_e_centro)
{
    const auto& c = GetParam();
    const auto g = calcular_geometria(c.cw, c.ch, c.lw, c.lh, c.zoom);
    EXPECT_EQ(g.tela_largura, c.esperado.tela_largura);
    EXPECT_EQ(g.tela_altura, c.esperado.tela_altura);
    // Scales are compared within a few units in the last place, because the table writes them as
    // quotients and products; the pixel sizes and centres are integers and must match exactly.
    EXPECT_DOUBLE_EQ(g.escala_ajuste, c.esperado.escala_ajuste);
    EXPECT_DOUBLE_EQ(g.escala_atual, c.esperado.escala_atual);
    EXPECT_EQ(g.largura, c.esperado.largura);
    EXPECT_EQ(g.altura, c.esperado.altura);
    EXPECT_EQ(g.centro_x, c.esperado.centro_x);
    EXPECT_EQ(g.centro_y, c.esperado.centro_y);
    EXPECT_EQ(g.imagem_largura, c.lw);
    EXPECT_EQ(g.imagem_altura, c.lh);
}

// For the wide image 980 / 490 = 2 beats 780 / 100 = 7.8 as the smaller ratio. A canvas 1 or 9
// wide is replaced by 800 x 600, whatever its height. On the canvas 21 high, 1 / 200 would make
// the image half a pixel wide, so the scale rises to 0.01 and the size to 1 x 2. Odd canvases
// round the centre down.
INSTANTIATE_TEST_SUITE_P(
    casos, geometria,
    testing::Values(
        caso_geometria{"quadrada_512", 1000, 800, 512, 512, 1.0, {1000, 800, 1.5234375, 1.5234375, 780, 780, 500, 400}},
        caso_geometria{"quadrada_512_zoom_1_4", 1000, 800, 512, 512, 1.4,
                       {1000, 800, 1.5234375, 1.5234375 * 1.4, 1092, 1092, 500, 400}},
        caso_geometria{"larga", 1000, 800, 490, 100, 1.0, {1000, 800, 2.0, 2.0, 980, 200, 500, 400}},
        // 512 * 1.5234375 * 2.345 = 1829.1: the size is truncated.
        caso_geometria{"trunca", 1000, 800, 512, 512, 2.345,
                       {1000, 800, 1.5234375, 1.5234375 * 2.345, 1829, 1829, 500, 400}},
        caso_geometria{"tela_sem_layout", 1, 1, 512, 512, 1.0, {800, 600, 580.0 / 512, 580.0 / 512, 580, 580, 400, 300}},
        caso_geometria{"so_a_largura_e_testada", 9, 5000, 100, 100, 2.0, {800, 600, 5.8, 11.6, 1160, 1160, 400, 300}},
        // Fitted 0.0455 px wide: one pixel each way, at that pixel's scale.
        caso_geometria{"faixa_vertical", 4000, 3000, 1, 65535, 1.0, {4000, 3000, 1.0, 1.0, 1, 65535, 2000, 1500}},
        caso_geometria{"faixa_horizontal_zoom_8", 4000, 3000, 65535, 1, 8.0,
                       {4000, 3000, 1.0, 8.0, 524280, 8, 2000, 1500}},
        caso_geometria{"meio_pixel_de_largura", 1000, 21, 100, 200, 1.0, {1000, 21, 0.01, 0.01, 1, 2, 500, 10}},
        caso_geometria{"centro_impar", 1001, 801, 4096, 4096, 8.0,
                       {1001, 801, 781.0 / 4096, 781.0 / 4096 * 8, 6248, 6248, 500, 400}}),
    [](const auto& info) { return std::string(info.param.nome); });

struct caso_invalido {
    const char* nome;
    int cw, ch, lw, lh;
};

class geometria_invalida : public testing::TestWithParam<caso_invalido> {};

TEST_P(geometria_invalida, recusa_tamanho_nao_positivo)
{
    const auto& c = GetParam();
    EXPECT_THROW(calcular_geometria(c.cw, c.ch, c.lw, c.lh, 1.0), erro_exibicao);
}

// A width of 20 leaves nothing after the margin and a height of 15 leaves less than nothing;
// neither gets the 800 x 600 replacement.
INSTANTIATE_TEST_SUITE_P(
    casos, geometria_invalida,
    testing::Values(caso_invalido{"margem_consome_a_tela", 20, 600, 100, 100},
                    caso_invalido{"altura_pequena", 1000, 15, 100, 100},
                    caso_invalido{"imagem_vazia", 1000, 800, 0, 10}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace mirevo
