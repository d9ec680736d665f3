// A region's statistics: known answers on small frames, then large frames
// of every sample type against a direct two-pass computation.

#include "apoio_imagens.h"
#include "roi_estatisticas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace mirevo {
namespace {

using teste::matriz_de;

// Adds nothing of its own, so a case with an empty list measures with no rescale and no pixel
// spacing.
conjunto_exame ds_de(const std::vector<std::pair<std::string, std::string>>& elementos)
{
    conjunto_exame ds;
    for (const auto& [chave, valor] : elementos) ds.definir(chave, valor);
    return ds;
}

// 10 20 30 40 / 50 60 70 80 / 90 100 110 120
matriz_pixels quadro_4x3()
{
    return matriz_de<std::uint16_t>({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}, tipo_amostra::u16, 3, 4);
}

// Mean, deviation and extremes are the values after the rescale. pixels counts positions, not
// samples, so a colour pixel counts once. medias_canais is empty for a single channel.
struct esperado_roi {
    std::uint64_t pixels;
    double media, desvio, minimo, maximo;
    std::vector<double> medias_canais;
    double area;
    unidade_medida unidade;
};

// An empty esperado means that the region takes no pixel and medir_roi must return nothing,
// instead of a result with zero pixels.
struct caso_estatisticas {
    const char* nome;
    matriz_pixels pixels;
    std::vector<std::pair<std::string, std::string>> elementos;
    regiao_interesse regiao;
    std::optional<esperado_roi> esperado;
};

class roi_estatisticas : public testing::TestWithParam<caso_estatisticas> {};

TEST_P(roi_estatisticas, valores)
{
    const auto& c = GetParam();
    const auto e = medir_roi(c.pixels, ds_de(c.elementos), c.regiao);
    // Both sides must agree on whether there is a result before either is dereferenced; when both
    // are empty, the next line ends the case.
    ASSERT_EQ(e.has_value(), c.esperado.has_value());
    if (!e) return;
    const esperado_roi& x = *c.esperado;
    EXPECT_EQ(e->pixels, x.pixels);
    EXPECT_NEAR(e->media, x.media, 1e-9);
    EXPECT_NEAR(e->desvio, x.desvio, 1e-9);
    // The extremes are single rescaled samples with no sum behind them, so they are compared
    // exactly, unlike the mean and deviation.
    EXPECT_EQ(e->minimo, x.minimo);
    EXPECT_EQ(e->maximo, x.maximo);
    // A size mismatch stops the test before the loop could index past the shorter list.
    ASSERT_EQ(e->medias_canais.size(), x.medias_canais.size());
    for (std::size_t k = 0; k < x.medias_canais.size(); ++k) EXPECT_NEAR(e->medias_canais[k], x.medias_canais[k], 1e-9);
    EXPECT_DOUBLE_EQ(e->area, x.area);
    EXPECT_EQ(e->unidade, x.unidade);
}

const regiao_interesse quatro_do_topo{forma_roi::retangulo, 1, 0, 2, 2};  // 20 30 / 60 70
// The mean of 20, 30, 60 and 70 is 45, and the squared distances 625, 225, 225 and 625 add up to
// 1700. Dividing by 4 gives 425: the deviation divides by the number of samples, not by one less.
const double desvio_quatro = std::sqrt(425.0);

// The area is the pixel count times the area of one pixel: 4 x 0.5 x 0.25 = 0.5 in area_em_mm2.
// The ellipse therefore has area 8, its pixel count, and not the 9.42 of the ideal curve. An
// intercept moves the mean and extremes but not the deviation, while a slope scales the deviation
// by its absolute value. In cor, the deviation pools six samples from two pixels, hence 1000 / 6.
INSTANTIATE_TEST_SUITE_P(
    tabela, roi_estatisticas,
    testing::Values(
        caso_estatisticas{"retangulo_sem_calibracao", quadro_4x3(), {}, quatro_do_topo,
                          esperado_roi{4, 45, desvio_quatro, 20, 70, {}, 4, unidade_medida::px}},
        caso_estatisticas{"area_em_mm2", quadro_4x3(), {{"PixelSpacing", "0.5\\0.25"}}, quatro_do_topo,
                          esperado_roi{4, 45, desvio_quatro, 20, 70, {}, 0.5, unidade_medida::mm}},
        caso_estatisticas{"area_pelo_detector", quadro_4x3(), {{"ImagerPixelSpacing", "0.2"}}, quatro_do_topo,
                          esperado_roi{4, 45, desvio_quatro, 20, 70, {}, 4 * 0.2 * 0.2, unidade_medida::mm}},
        caso_estatisticas{"hounsfield",
                          quadro_4x3(),
                          {{"Modality", "CT"}, {"RescaleSlope", "1"}, {"RescaleIntercept", "-1024"}},
                          quatro_do_topo,
                          esperado_roi{4, -979, desvio_quatro, -1004, -954, {}, 4, unidade_medida::px}},
        caso_estatisticas{"inclinacao_fracionaria",
                          quadro_4x3(),
                          {{"RescaleSlope", "0.5"}, {"RescaleIntercept", "3"}},
                          quatro_do_topo,
                          esperado_roi{4, 25.5, desvio_quatro / 2, 13, 38, {}, 4, unidade_medida::px}},
        // A negative slope turns the stored minimum into the maximum.
        caso_estatisticas{"inclinacao_negativa", quadro_4x3(), {{"RescaleSlope", "-2"}}, quatro_do_topo,
                          esperado_roi{4, -90, 2 * desvio_quatro, -140, -40, {}, 4, unidade_medida::px}},
        // Centre (2, 1.5), semi-axes 2 and 1.5: rows of 2, 4 and 2 pixels.
        caso_estatisticas{"elipse", quadro_4x3(), {}, {forma_roi::elipse, 0, 0, 4, 3},
                          esperado_roi{8, 65, std::sqrt(875.0), 20, 110, {}, 8, unidade_medida::px}},
        caso_estatisticas{"um_pixel", quadro_4x3(), {}, {forma_roi::retangulo, 3, 2, 1, 1},
                          esperado_roi{1, 120, 0, 120, 120, {}, 1, unidade_medida::px}},
        caso_estatisticas{"fora_da_imagem", quadro_4x3(), {}, {forma_roi::retangulo, 10, 10, 2, 2}, std::nullopt},
        caso_estatisticas{"sem_pixel", quadro_4x3(), {}, {forma_roi::elipse, 1.6, 1.6, 0.3, 0.3}, std::nullopt},
        caso_estatisticas{"com_sinal",
                          matriz_de<std::int16_t>({-1000, -500, 0, 700}, tipo_amostra::i16, 2, 2),
                          {},
                          {forma_roi::retangulo, 0, 0, 2, 2},
                          esperado_roi{4, -200, std::sqrt(395000.0), -1000, 700, {}, 4, unidade_medida::px}},
        // RGB: each channel's mean, and the three channels pooled.
        caso_estatisticas{"cor",
                          matriz_de<std::uint8_t>({10, 20, 30, 30, 40, 50}, tipo_amostra::u8, 1, 2, 3),
                          {},
                          {forma_roi::retangulo, 0, 0, 2, 1},
                          esperado_roi{2, 30, std::sqrt(1000.0 / 6), 10, 50, {20, 30, 40}, 2, unidade_medida::px}},
        caso_estatisticas{"reais",
                          matriz_de<float>({0.5f, 1.5f, -2.25f, 4.0f}, tipo_amostra::f32, 2, 2),
                          {},
                          {forma_roi::retangulo, 0, 0, 2, 2},
                          esperado_roi{4, 0.9375, std::sqrt(5.01171875), -2.25, 4, {}, 4, unidade_medida::px}}),
    [](const auto& info) { return std::string(info.param.nome); });

// A large uniform region far from zero: exactly no deviation.
TEST(roi_estatisticas_extremos, uniforme_sem_desvio)
{
    // The highest 16-bit value makes sums and squares as large as this type allows. Subtracting
    // two huge, nearly equal numbers could leave a small residue, so the deviation is required to
    // be exactly 0.
    const std::vector<std::uint16_t> valores(1000 * 900, 65535);
    const auto e = medir_roi(matriz_de(valores, tipo_amostra::u16, 900, 1000), {},
                             {forma_roi::elipse, -5, 3, 1100, 880});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->media, 65535);
    EXPECT_EQ(e->desvio, 0);
}

// NaN samples make the mean unknown, but not the extremes.
TEST(roi_estatisticas_extremos, nan)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto e = medir_roi(matriz_de<double>({1.0, nan, -3.0, 2.0}, tipo_amostra::f64, 2, 2), {},
                             {forma_roi::retangulo, 0, 0, 2, 2});
    ASSERT_TRUE(e);
    // A NaN spreads through any sum, so the mean can't be a number. The extremes have to skip it,
    // wherever it stands in the region.
    EXPECT_TRUE(std::isnan(e->media));
    EXPECT_EQ(e->minimo, -3.0);
    EXPECT_EQ(e->maximo, 2.0);
    // With NaN as the sole sample there is still a result, because the region did take a pixel.
    // The extremes have nothing to report and must be NaN too, not a leftover starting value of
    // the search.
    const auto so_nan = medir_roi(matriz_de<double>({nan}, tipo_amostra::f64, 1, 1), {},
                                  {forma_roi::retangulo, 0, 0, 1, 1});
    ASSERT_TRUE(so_nan);
    EXPECT_TRUE(std::isnan(so_nan->minimo));
    EXPECT_TRUE(std::isnan(so_nan->maximo));
}

// An infinity first in the region: the mean is infinite, the deviation
// unknown, and the minimum still the finite samples' own.
TEST(roi_estatisticas_extremos, infinito)
{
    const float inf = std::numeric_limits<float>::infinity();
    const auto e = medir_roi(matriz_de<float>({inf, 1.0f, 2.0f, 3.0f}, tipo_amostra::f32, 2, 2), {},
                             {forma_roi::retangulo, 0, 0, 2, 2});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->media, std::numeric_limits<double>::infinity());
    // Subtracting the infinite mean from the infinite sample gives NaN, which carries into the
    // deviation.
    EXPECT_TRUE(std::isnan(e->desvio));
    EXPECT_EQ(e->minimo, 1.0);
    EXPECT_EQ(e->maximo, std::numeric_limits<double>::infinity());
}

TEST(roi_estatisticas_extremos, amostras_curtas)
{
    matriz_pixels m = quadro_4x3();
    // Ten elements can't hold the twelve samples that the 3 x 4 shape still promises. The call
    // must refuse with an exception instead of reading past the end of the data.
    m.dados.resize(10);
    EXPECT_THROW(medir_roi(m, {}, quatro_do_topo), std::invalid_argument);
}

// Frames large enough to be split between the cores, of every sample type,
// against the mean and deviation of the taken samples computed in two passes.
struct caso_grande {
    const char* nome;
    tipo_amostra tipo;
    std::uint32_t canais;
    regiao_interesse regiao;
};

class roi_estatisticas_grande : public testing::TestWithParam<caso_grande> {};

template <typename T>
matriz_pixels quadro_grande(tipo_amostra tipo, std::uint32_t linhas, std::uint32_t colunas, std::uint32_t canais)
{
    std::vector<T> v(std::size_t(linhas) * colunas * canais);
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A slow wave plus a sawtooth of period 97, between about -130 and 146, so that
        // neighbouring samples and distant parts of the frame both differ.
        const double onda = std::sin(double(i) * 0.001) * 90 + double(i % 97) - 40;
        // Negative values wrap in unsigned types: the first sample is -40, stored as 65496 in 16
        // bits, which gives u16 frames both very small and very large values. Real types get an
        // offset of 10000 instead, so their first sample is about 9945.2, with a spread small
        // against the mean. The wrapping does no harm to the test, which reads its expected values
        // back from the finished matrix.
        v[i] = std::is_integral_v<T> ? T(std::llround(onda)) : T(onda * 1.37 + 1e4);
    }
    return matriz_de(v, tipo, linhas, colunas, canais);
}

TEST_P(roi_estatisticas_grande, igual_ao_calculo_direto)
{
    const auto& c = GetParam();
    constexpr std::uint32_t linhas = 301, colunas = 509;
    // The lambda turns the runtime sample type into a template argument and lets m stay const.
    const matriz_pixels m = [&] {
        switch (c.tipo) {
        case tipo_amostra::i8: return quadro_grande<std::int8_t>(c.tipo, linhas, colunas, c.canais);
        case tipo_amostra::u16: return quadro_grande<std::uint16_t>(c.tipo, linhas, colunas, c.canais);
        case tipo_amostra::i32: return quadro_grande<std::int32_t>(c.tipo, linhas, colunas, c.canais);
        case tipo_amostra::f32: return quadro_grande<float>(c.tipo, linhas, colunas, c.canais);
        // Takes f64 and also any type without a case above, so a new type in the table needs its
        // own case, or its frame would be filled with doubles under another label.
        default: return quadro_grande<double>(c.tipo, linhas, colunas, c.canais);
        }
    }();
    const conjunto_exame ds = ds_de({{"RescaleSlope", "2.5"}, {"RescaleIntercept", "-100"}});

    std::vector<double> tomadas, por_canal(c.canais, 0.0);
    std::uint64_t pixels = 0;
    for (std::uint32_t y = 0; y < linhas; ++y)
        for (std::uint32_t x = 0; x < colunas; ++x) {
            // Pixels are chosen one at a time by contem_pixel, so the expected set doesn't depend
            // on how medir_roi walks the rows.
            if (!contem_pixel(c.regiao, x, y)) continue;
            ++pixels;
            for (std::uint32_t k = 0; k < c.canais; ++k) {
                // Samples lie row by row with the channels interleaved: row 1, column 2, channel 1
                // of a colour frame is (509 + 2) x 3 + 1 = 1534. The rescale is repeated by hand
                // here and must match the slope and intercept put in ds.
                const double v = m.amostra((std::size_t(y) * colunas + x) * c.canais + k) * 2.5 - 100;
                tomadas.push_back(v);
                por_canal[k] += v;
            }
        }
    double soma = 0;
    for (const double v : tomadas) soma += v;
    // Divides by samples, not pixels: for colour frames tomadas holds three values per pixel,
    // pooled in one mean.
    const double media = soma / double(tomadas.size());
    double quadrados = 0;
    // The second pass needs the finished mean. Working with distances from it avoids subtracting
    // large squares from each other.
    for (const double v : tomadas) quadrados += (v - media) * (v - media);

    const auto e = medir_roi(m, ds, c.regiao);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->pixels, pixels);
    // The relative part allows for rounding in large sums, and the fixed part keeps the tolerance
    // above zero when the mean is close to 0.
    EXPECT_NEAR(e->media, media, 1e-9 * std::abs(media) + 1e-9);
    EXPECT_NEAR(e->desvio, std::sqrt(quadrados / double(tomadas.size())), 1e-7);
    // Exact even on split frames, since finding an extreme doesn't depend on the order in which
    // the parts are joined.
    EXPECT_EQ(e->minimo, *std::min_element(tomadas.begin(), tomadas.end()));
    EXPECT_EQ(e->maximo, *std::max_element(tomadas.begin(), tomadas.end()));
    if (c.canais == 3) {
        for (std::uint32_t k = 0; k < 3; ++k) EXPECT_NEAR(e->medias_canais[k], por_canal[k] / double(pixels), 1e-8);
    }
}

// Starts above the image and ends at row 270.25, so its top is cut off, while left and right stay
// within the 509 columns. The quarter-pixel position keeps the shape off the pixel grid.
const regiao_interesse elipse_grande{forma_roi::elipse, 20.25, -30.5, 470.5, 300.75};
// Reaches past the left edge and takes columns 0 to 476. The centre of row 7 lies exactly on the
// top edge and counts, while that of row 297 lies on the bottom edge at 297.5 and doesn't, which
// leaves 290 rows.
const regiao_interesse retangulo_grande{forma_roi::retangulo, -3, 7.5, 480, 290};

// Each branch of the switch is reached at least once, f64 through the default. Both shapes and
// both channel counts appear, though not in every combination with the types.
INSTANTIATE_TEST_SUITE_P(
    tabela, roi_estatisticas_grande,
    testing::Values(caso_grande{"i8_elipse", tipo_amostra::i8, 1, elipse_grande},
                    caso_grande{"u16_elipse", tipo_amostra::u16, 1, elipse_grande},
                    caso_grande{"u16_retangulo", tipo_amostra::u16, 1, retangulo_grande},
                    caso_grande{"u16_cor", tipo_amostra::u16, 3, elipse_grande},
                    caso_grande{"i32_retangulo", tipo_amostra::i32, 1, retangulo_grande},
                    caso_grande{"f32_elipse", tipo_amostra::f32, 1, elipse_grande},
                    caso_grande{"f64_cor", tipo_amostra::f64, 3, retangulo_grande}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace mirevo
