/*
 * Checks how samples are brought to the 0..255 range. normalizar_pixels does it on a vector of
 * doubles and serves as the reference; pixels_normalizados keeps the samples in their stored type
 * and works out a value when asked, and must agree with it exactly. The other tests cover the cut
 * to 8 bits, the inversion that normalizar_exame chooses from the photometric tag, and the search
 * for the extremes in a large exam.
 */
#include "apoio_imagens.h"
#include "normalizacao.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace mirevo {
namespace {

TEST(normalizar_pixels, valores_conhecidos)
{
    const auto n = normalizar_pixels({10.0, 20.0, 30.0});
    // The small term keeps the divisor above zero when all samples are equal. Its price is that
    // the largest sample ends just under 255, here about 254.99987.
    const double escala = 255.0 / (20.0 + 0.00001);
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(n[0], 0.0);
    EXPECT_DOUBLE_EQ(n[1], 10.0 * escala);
    EXPECT_DOUBLE_EQ(n[2], 20.0 * escala);
    EXPECT_LT(n[2], 255.0);
}

// With equal samples every difference is 0, and 0 / 0.00001 is still 0. An empty input has no
// minimum to look up and gives an empty result.
TEST(normalizar_pixels, imagem_uniforme_vira_zeros)
{
    EXPECT_EQ(normalizar_pixels({-7.5, -7.5, -7.5, -7.5}), std::vector<double>(4, 0.0));
    EXPECT_TRUE(normalizar_pixels({}).empty());
}

TEST(para_8_bits, descarta_a_fracao)
{
    EXPECT_EQ(para_8_bits(0.0), 0);
    EXPECT_EQ(para_8_bits(0.999), 0);
    EXPECT_EQ(para_8_bits(127.5), 127);
    // The brightest normalised sample is a little under 255, so by itself it comes out as 254.
    EXPECT_EQ(para_8_bits(254.99999), 254);
    EXPECT_EQ(para_8_bits(255.0), 255);
}

// The same samples twice, in their stored type and as doubles; the two lists must be kept in step.
struct caso_compacto {
    const char* nome;
    matriz_pixels brutos;
    std::vector<double> como_double;
};

class pixels_compactos : public testing::TestWithParam<caso_compacto> {};

// The compact form must read back exactly what normalizar_pixels gives.
TEST_P(pixels_compactos, iguais_a_normalizar_pixels)
{
    const auto& caso = GetParam();
    const pixels_normalizados px(caso.brutos);
    const auto esperado = normalizar_pixels(caso.como_double);
    ASSERT_EQ(px.brutos().total_amostras(), esperado.size());
    // Exact equality, with no tolerance: the compact form has to round just as the reference does.
    for (std::size_t i = 0; i < esperado.size(); ++i) EXPECT_EQ(px.valor(i), esperado[i]) << i;
}

// MONOCHROME1 swaps the extremes: its minimum is white. Colour never
// inverts, and a uniform image still gives zeros.
TEST_P(pixels_compactos, invertidos_quando_o_minimo_e_branco)
{
    const auto& caso = GetParam();
    const pixels_normalizados px(caso.brutos, true);
    const auto [m, M] = std::minmax_element(caso.como_double.begin(), caso.como_double.end());
    const bool cor = caso.brutos.canais == 3;
    // Colour ignores the request to invert, and invertido() reports what was done, not what was
    // asked.
    EXPECT_EQ(px.invertido(), !cor);
    for (std::size_t i = 0; i < caso.como_double.size(); ++i) {
        const double v = caso.como_double[i];
        // The inverted value is measured down from the maximum and is not 255 minus the normal
        // one. That makes the maximum exactly 0, and keeps a uniform image at 0 where the
        // subtraction would give 255. The order of operations matters because the comparison is
        // exact.
        const double esperado = cor ? (v - *m) / (*M - *m + 0.00001) * 255 : (*M - v) / (*M - *m + 0.00001) * 255;
        EXPECT_EQ(px.valor(i), esperado) << i;
    }
}

TEST(normalizar_exame, inverte_so_monochrome1)
{
    // The first pair names its type so that the list's type can be deduced; the braces after it
    // follow.
    for (const auto& [fotometrica, invertido] :
         {std::pair{"MONOCHROME1", true}, {"MONOCHROME2", false}, {"", false}, {"PALETTE COLOR", false}}) {
        exame_lido lido;
        // An empty string stands for a file without the tag.
        if (*fotometrica != '\0') lido.ds.definir("PhotometricInterpretation", fotometrica);
        lido.pixels = teste::matriz_de<std::uint16_t>({0, 1000}, tipo_amostra::u16, 1, 2);
        const auto px = normalizar_exame(lido);
        EXPECT_EQ(px->invertido(), invertido) << fotometrica;
        EXPECT_EQ(px->valor(0) > px->valor(1), invertido) << fotometrica;
        // normalizar_exame takes the sample buffer out of the exam, so callers must not read
        // lido.pixels.dados afterwards.
        EXPECT_TRUE(lido.pixels.dados.empty());
    }
}

using teste::matriz_de;
const double maior_u32 = std::numeric_limits<std::uint32_t>::max();

// The integer cases reach the ends of their types, where max - min overflows the type itself: 127
// - (-128) = 255 does not fit in an int8. In the RGB case the extremes are taken over all channels
// together.
INSTANTIATE_TEST_SUITE_P(
    tipos, pixels_compactos,
    testing::Values(
        caso_compacto{"u8", matriz_de<std::uint8_t>({0, 255, 17, 3}, tipo_amostra::u8, 2, 2), {0, 255, 17, 3}},
        caso_compacto{"i8", matriz_de<std::int8_t>({-128, 127, 0, 5}, tipo_amostra::i8, 2, 2), {-128, 127, 0, 5}},
        caso_compacto{"u16", matriz_de<std::uint16_t>({4095, 0, 65535, 12}, tipo_amostra::u16, 1, 4), {4095, 0, 65535, 12}},
        caso_compacto{"i16_rgb", matriz_de<std::int16_t>({-1024, 3071, 0, 1, 2, 3}, tipo_amostra::i16, 1, 2, 3),
                      {-1024, 3071, 0, 1, 2, 3}},
        caso_compacto{"u32", matriz_de<std::uint32_t>({0, 4294967295u, 70000}, tipo_amostra::u32, 1, 3),
                      {0, maior_u32, 70000}},
        caso_compacto{"i32", matriz_de<std::int32_t>({-5, 100000, 7}, tipo_amostra::i32, 3, 1), {-5, 100000, 7}},
        caso_compacto{"f32", matriz_de<float>({0.25f, -1.5f, 3.0f}, tipo_amostra::f32, 1, 3), {0.25, -1.5, 3.0}},
        caso_compacto{"f64", matriz_de<double>({1e-3, 2e-3, 5e-4}, tipo_amostra::f64, 1, 3), {1e-3, 2e-3, 5e-4}},
        caso_compacto{"uniforme", matriz_de<std::uint16_t>({9, 9, 9, 9}, tipo_amostra::u16, 2, 2), {9, 9, 9, 9}},
        // The samples are one frame of a file that has two.
        caso_compacto{"um_quadro_de_dois", matriz_de<std::uint8_t>({3, 200}, tipo_amostra::u8, 1, 2, 1, 2),
                      {3, 200}}),
    [](const auto& info) { return std::string(info.param.nome); });

// A large exam is scanned in pieces; its extremes may sit in any of them,
// and at either end of one.
struct caso_extremos {
    const char* nome;
    std::size_t posicao_menor, posicao_maior;
};

class extremos_grandes : public testing::TestWithParam<caso_extremos> {};

TEST_P(extremos_grandes, achados_em_qualquer_parte)
{
    constexpr std::size_t total = 3'000'001;  // pieces of 2^20 samples, the last a short one
    std::vector<std::int16_t> amostras(total);
    // The background stays within -1000..999, clear of the planted extremes. Below 1000 the
    // subtraction wraps in unsigned arithmetic and the cast brings it back: i = 0 gives -1000.
    for (std::size_t i = 0; i < total; ++i) amostras[i] = std::int16_t(i % 2000 - 1000);
    amostras[GetParam().posicao_menor] = -30000;
    amostras[GetParam().posicao_maior] = 31000;
    const pixels_normalizados px(matriz_de<std::int16_t>(amostras, tipo_amostra::i16, 1, total));
    EXPECT_EQ(px.minimo(), -30000);
    EXPECT_EQ(px.maximo(), 31000);
}

// The second piece starts at 1048576. Putting the minimum there and the maximum one sample earlier
// catches a split that skips either side of the boundary. The last piece starts at 2097152, below
// both positions of the third case.
INSTANTIATE_TEST_SUITE_P(
    posicoes, extremos_grandes,
    testing::Values(caso_extremos{"nas_pontas", 0, 3'000'000},
                    caso_extremos{"inicio_da_segunda_parte", 1 << 20, (1 << 20) - 1},
                    caso_extremos{"so_na_ultima_parte", 2'999'999, 2'500'000}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace mirevo
