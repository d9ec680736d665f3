/*
 * Checks the 8-bit brightness and contrast adjustment against a second, plain computation in
 * double. A stored picture passes through pixels_normalizados into ajuste_8_bits, while the same
 * values, kept as doubles, go through formula, and the two byte arrays must match exactly. The
 * inversion suite does without formula and compares two renders of one picture with each other.
 * Two single tests then cover saturation at the top of the range and writing a part of a picture
 * into a wider buffer.
 */
#include "ajuste.h"
#include "apoio_imagens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace mirevo {
namespace {

using teste::matriz_de;

// The adjustment written out plainly: normalise (with the extremes swapped
// when the minimum is white), invert the truncated value when asked,
// p * c + b, clip, truncate.
std::vector<std::uint8_t> formula(const std::vector<double>& brutos, double brilho, double contraste,
                                  bool minimo_branco = false, bool negativo = false)
{
    // The input must hold at least one value, since both iterators are dereferenced below.
    const auto [m, M] = std::minmax_element(brutos.begin(), brutos.end());
    std::vector<std::uint8_t> saida;
    for (double v : brutos) {
        // The small addend keeps the divisor above zero when all values are equal. It also holds
        // the maximum just under 255: for 0 to 255, the value 255 gives 254.99999, which truncates
        // to 254 at brightness 0 and contrast 1.
        double p = minimo_branco ? (*M - v) / (*M - *m + 0.00001) * 255 : (v - *m) / (*M - *m + 0.00001) * 255;
        // Truncating before the subtraction makes both pictures add up to 255. With p = 100.6 the
        // plain byte is 100 and the inverted one 155; subtracting 100.6 directly would give 154.4,
        // stored as 154.
        if (negativo) p = 255 - std::trunc(std::clamp(p, 0.0, 255.0));
        // Clipping has to come before the cast, because converting a double outside the range of
        // uint8_t is undefined.
        saida.push_back(static_cast<std::uint8_t>(std::clamp(p * contraste + brilho, 0.0, 255.0)));
    }
    return saida;
}

// Returns a one-row picture of consecutive values and the same values, in the same order, as
// doubles. With primeiro 0 and quantos 4 the order is 0, 1, 3, 2.
template <typename T>
std::pair<matriz_pixels, std::vector<double>> todos_os_valores(tipo_amostra tipo, T primeiro, int quantos)
{
    std::vector<T> v(quantos);
    std::iota(v.begin(), v.end(), primeiro);
    std::reverse(v.begin() + quantos / 2, v.end());  // not only increasing runs
    return {matriz_de(v, tipo, 1, quantos), std::vector<double>(v.begin(), v.end())};
}

// com_tabela is the path the case must take, which the test checks apart from the pixels.
struct caso_ajuste {
    const char* nome;
    std::pair<matriz_pixels, std::vector<double>> dados;
    bool com_tabela;
};

struct ajustes {
    double brilho, contraste;
};

class ajuste_por_tabela : public testing::TestWithParam<std::tuple<caso_ajuste, ajustes, bool, bool>> {};

// Every stored value, at the slider extremes, through the table or not, as
// stored or with its minimum white, grey scale inverted or not, must equal
// the double formula bit for bit.
TEST_P(ajuste_por_tabela, igual_a_formula)
{
    const auto& [caso, a, minimo_branco, negativo] = GetParam();
    const pixels_normalizados px(caso.dados.first, minimo_branco);
    const ajuste_8_bits ajuste(px, a.brilho, a.contraste, std::nullopt, negativo);
    // Without this check a case meant for one path could pass through the other and leave its own
    // untested.
    EXPECT_EQ(ajuste.usa_tabela(), caso.com_tabela);
    const int n = int(px.colunas());
    std::vector<std::uint8_t> obtido(n);
    // One row of one channel, so the stride equals the number of columns.
    ajuste.aplicar({0, 0, n, 1}, obtido.data(), obtido.size());
    EXPECT_EQ(obtido, formula(caso.dados.second, a.brilho, a.contraste, minimo_branco, negativo));
}

// Combine crosses 8 pictures, 7 slider pairs and both flags, 224 runs in all. The two i32 cases
// differ in span: 3000 consecutive values expect the table although they start at -70000, outside
// 16 bits, while 80000 values expect none.
INSTANTIATE_TEST_SUITE_P(
    extremos, ajuste_por_tabela,
    testing::Combine(
        testing::Values(caso_ajuste{"u16", todos_os_valores<std::uint16_t>(tipo_amostra::u16, 0, 65536), true},
                        caso_ajuste{"i16", todos_os_valores<std::int16_t>(tipo_amostra::i16, -32768, 65536), true},
                        caso_ajuste{"u16_12_bits", todos_os_valores<std::uint16_t>(tipo_amostra::u16, 3, 4093), true},
                        caso_ajuste{"u8", todos_os_valores<std::uint8_t>(tipo_amostra::u8, 0, 256), true},
                        caso_ajuste{"i8", todos_os_valores<std::int8_t>(tipo_amostra::i8, -128, 256), true},
                        caso_ajuste{"i32_faixa_curta", todos_os_valores<std::int32_t>(tipo_amostra::i32, -70000, 3000), true},
                        caso_ajuste{"i32_faixa_longa", todos_os_valores<std::int32_t>(tipo_amostra::i32, -40000, 80000), false},
                        caso_ajuste{"f32", todos_os_valores<float>(tipo_amostra::f32, -2.5f, 1000), false}),
        testing::Values(ajustes{0, 1}, ajustes{100, 3}, ajustes{-100, 3}, ajustes{100, 0.1}, ajustes{-100, 0.1},
                        ajustes{37.5, 1.7}, ajustes{-0.25, 2.999}),
        testing::Bool(), testing::Bool()),
    [](const auto& info) {
        const auto& a = std::get<1>(info.param);
        // The factors turn fractions into whole numbers, so -0.25 becomes -25, as a point is not
        // allowed in a test name.
        auto nome = std::string(std::get<0>(info.param).nome) + "_b" + std::to_string(int(a.brilho * 100))
                  + "_c" + std::to_string(int(a.contraste * 1000)) + (std::get<2>(info.param) ? "_invertido" : "")
                  + (std::get<3>(info.param) ? "_negativo" : "");
        // A minus sign is not allowed in a GoogleTest name either: brightness -100 reads bm10000.
        std::replace(nome.begin(), nome.end(), '-', 'm');
        return nome;
    });

struct caso_negativo {
    const char* nome;
    matriz_pixels matriz;
    std::optional<janela_exibicao> janela;
};

class negativo : public testing::TestWithParam<caso_negativo> {};

// At brightness 0 and contrast 1 the inverted picture is 255 minus the plain
// one, sample for sample: grey or colour, table or not, window or not.
TEST_P(negativo, e_255_menos_o_normal)
{
    const auto& caso = GetParam();
    const pixels_normalizados px(caso.matriz);
    const retangulo r{0, 0, int(px.colunas()), int(px.linhas())};
    // Bytes per row with interleaved channels: the 7 x 5 RGB case has 5 * 3 = 15, and 105 in the
    // whole buffer.
    const std::size_t passo = px.colunas() * px.canais();
    std::vector<std::uint8_t> normal(passo * px.linhas()), invertido(normal.size());
    ajuste_8_bits(px, 0, 1, caso.janela).aplicar(r, normal.data(), passo);
    ajuste_8_bits(px, 0, 1, caso.janela, true).aplicar(r, invertido.data(), passo);
    for (std::size_t i = 0; i < normal.size(); ++i) EXPECT_EQ(invertido[i], 255 - normal[i]) << i;
}

std::vector<float> rampa_flutuante()
{
    // The 300 values must fill the 3 x 100 pictures below exactly.
    std::vector<float> v(300);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = float(i) * 13.7f - 900.0f;
    return v;
}

const janela_exibicao janela_teste{1, -1000, 1500, 300, false};

INSTANTIATE_TEST_SUITE_P(
    casos, negativo,
    testing::Values(
        caso_negativo{"u16", todos_os_valores<std::uint16_t>(tipo_amostra::u16, 0, 4096).first, std::nullopt},
        caso_negativo{"f32", matriz_de(rampa_flutuante(), tipo_amostra::f32, 3, 100), std::nullopt},
        caso_negativo{"rgb", teste::matriz_sintetica(7, 5, 3), std::nullopt},
        caso_negativo{"u16_janela", todos_os_valores<std::uint16_t>(tipo_amostra::u16, 0, 4096).first, janela_teste},
        caso_negativo{"f32_janela", matriz_de(rampa_flutuante(), tipo_amostra::f32, 3, 100), janela_teste}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(ajuste, contraste_3_e_brilho_100_saturam_em_255)
{
    const auto [m, valores] = todos_os_valores<std::uint16_t>(tipo_amostra::u16, 0, 4096);
    const pixels_normalizados px(m);
    std::vector<std::uint8_t> obtido(4096);
    ajuste_8_bits(px, 100, 3).aplicar({0, 0, 4096, 1}, obtido.data(), obtido.size());
    // With contrast 3 and brightness 100, each normalised value from 155 / 3, about 51.67, upwards
    // has to saturate.
    for (std::size_t i = 0; i < obtido.size(); ++i)
        if (px.valor(i) * 3 + 100 >= 255) {
            EXPECT_EQ(obtido[i], 255) << i;
        }
    // Also shows that the loop above had something to check, since its condition could otherwise
    // never hold.
    EXPECT_EQ(*std::max_element(obtido.begin(), obtido.end()), 255);
    // The smallest stored value normalises to 0, and 0 * 3 + 100 leaves 100 as the floor.
    EXPECT_EQ(*std::min_element(obtido.begin(), obtido.end()), 100);
}

TEST(ajuste, retangulo_com_passo)
{
    // 3 x 2 RGB, the middle column only, written with a wider destination stride.
    std::vector<std::uint8_t> v(18);
    std::iota(v.begin(), v.end(), 0);
    const pixels_normalizados px(matriz_de(v, tipo_amostra::u8, 2, 3, 3));
    // Each row of 5 bytes receives 3, and the filler 7 reveals a write into the other two.
    std::vector<std::uint8_t> destino(2 * 5, 7);
    ajuste_8_bits(px, 0, 1).aplicar({1, 0, 1, 2}, destino.data(), 5);
    // The formula takes all 18 samples because normalisation uses the extremes of the whole
    // picture, 0 and 17, not those of the middle column.
    const auto todos = formula(std::vector<double>(v.begin(), v.end()), 0, 1);
    // Column 1 starts at sample 3 in the first row and at (1 * 3 + 1) * 3 = 12 in the second.
    const std::vector<std::uint8_t> esperado{todos[3], todos[4], todos[5], 7, 7, todos[12], todos[13], todos[14], 7, 7};
    EXPECT_EQ(destino, esperado);
}

} // namespace
} // namespace mirevo
