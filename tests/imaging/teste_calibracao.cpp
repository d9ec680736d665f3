// What a pixel measures, from the exam's spacing elements: Pixel Spacing as
// stored, Imager Pixel Spacing in its absence or when it cannot measure,
// pixels when neither serves.

#include "exame.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace mirevo {
namespace {

// One exam and the calibration it must give. A key left out of `elementos` is absent from the
// exam, which is a different input from a key with empty text: the table has both, and both end in
// pixels.
struct caso_calibracao {
    const char* nome;
    std::vector<std::pair<std::string, std::string>> elementos;
    calibracao esperada;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failing case would be reported as raw bytes instead of by name.
void PrintTo(const caso_calibracao& c, std::ostream* os) { *os << c.nome; }

class calibracao_exame : public testing::TestWithParam<caso_calibracao> {};

TEST_P(calibracao_exame, espacamento_e_unidade)
{
    conjunto_exame ds;
    for (const auto& [chave, valor] : GetParam().elementos) ds.definir(chave, valor);
    const calibracao obtida = calibracao_pixel(ds);
    // The message gives the unit beside the two numbers, since 1.0 x 1.0 alone would not tell a
    // millimetre spacing from the pixel fallback.
    EXPECT_EQ(obtida, GetParam().esperada) << obtida.espacamento.first << " x " << obtida.espacamento.second
                                           << (obtida.unidade == unidade_medida::mm ? " mm" : " px");
}

constexpr auto mm = unidade_medida::mm;
constexpr auto px = unidade_medida::px;

// The doubled backslash is one character in the data, the separator between DICOM values: row
// spacing first, then column spacing. An element serves whole or not at all: 0.5 and 0 beside an
// imager's 0.2 and 0.3 give 0.2 x 0.3, not 0.5 x 0.3. The upper limit is inclusive: 1000 stands,
// 1000.5 falls back. When neither element serves, the result is 1.0 x 1.0 px. Each `nome` becomes
// part of a test name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    tabela, calibracao_exame,
    testing::Values(
        caso_calibracao{"pixel_spacing", {{"PixelSpacing", "0.5\\0.25"}}, {{0.5, 0.25}, mm}},
        caso_calibracao{"um_valor_serve_aos_dois", {{"PixelSpacing", "0.3"}}, {{0.3, 0.3}, mm}},
        caso_calibracao{"pixel_spacing_prevalece",
                        {{"PixelSpacing", "0.5\\0.25"}, {"ImagerPixelSpacing", "0.2\\0.2"}},
                        {{0.5, 0.25}, mm}},
        caso_calibracao{"so_imager", {{"ImagerPixelSpacing", "0.143\\0.15"}}, {{0.143, 0.15}, mm}},
        caso_calibracao{"pixel_spacing_ilegivel_usa_imager",
                        {{"PixelSpacing", "abc"}, {"ImagerPixelSpacing", "0.2"}},
                        {{0.2, 0.2}, mm}},
        caso_calibracao{"nenhum", {{"Modality", "CR"}}, {{1.0, 1.0}, px}},
        caso_calibracao{"vazios", {{"PixelSpacing", ""}, {"ImagerPixelSpacing", ""}}, {{1.0, 1.0}, px}},
        caso_calibracao{"ilegiveis", {{"PixelSpacing", "x\\y"}, {"ImagerPixelSpacing", "0.1\\"}}, {{1.0, 1.0}, px}},
        // A zero, negative, infinite or absurd spacing would measure nothing
        // or overflow: it counts as missing, in either value.
        caso_calibracao{"zero_usa_imager", {{"PixelSpacing", "0\\0"}, {"ImagerPixelSpacing", "0.2"}}, {{0.2, 0.2}, mm}},
        caso_calibracao{"zero_numa_direcao_usa_imager",
                        {{"PixelSpacing", "0.5\\0"}, {"ImagerPixelSpacing", "0.2\\0.3"}},
                        {{0.2, 0.3}, mm}},
        caso_calibracao{"zero_na_outra_direcao", {{"PixelSpacing", "0\\0.5"}}, {{1.0, 1.0}, px}},
        caso_calibracao{"um_valor_zero", {{"PixelSpacing", "0"}}, {{1.0, 1.0}, px}},
        caso_calibracao{"negativo", {{"PixelSpacing", "-0.5\\0.5"}, {"ImagerPixelSpacing", "0.1"}}, {{0.1, 0.1}, mm}},
        caso_calibracao{"estouro", {{"PixelSpacing", "1e300"}}, {{1.0, 1.0}, px}},
        caso_calibracao{"infinito", {{"PixelSpacing", "inf\\inf"}, {"ImagerPixelSpacing", "nan"}}, {{1.0, 1.0}, px}},
        caso_calibracao{"absurdo_usa_imager", {{"PixelSpacing", "0.5\\1000.5"}, {"ImagerPixelSpacing", "0.4"}},
                        {{0.4, 0.4}, mm}},
        caso_calibracao{"imager_zero", {{"ImagerPixelSpacing", "0.2\\0"}}, {{1.0, 1.0}, px}},
        caso_calibracao{"limite_de_1000_mm", {{"PixelSpacing", "1000\\1000"}}, {{1000.0, 1000.0}, mm}}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace mirevo
