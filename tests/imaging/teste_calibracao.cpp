// What a pixel measures, from the exam's spacing elements: Pixel Spacing as
// stored, Imager Pixel Spacing in its absence, pixels when neither serves.

#include "exame.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace mirevo {
namespace {

struct caso_calibracao {
    const char* nome;
    std::vector<std::pair<std::string, std::string>> elementos;
    calibracao esperada;
};

class calibracao_exame : public testing::TestWithParam<caso_calibracao> {};

TEST_P(calibracao_exame, espacamento_e_unidade)
{
    conjunto_exame ds;
    for (const auto& [chave, valor] : GetParam().elementos) ds.definir(chave, valor);
    EXPECT_EQ(calibracao_pixel(ds), GetParam().esperada);
}

constexpr auto mm = unidade_medida::mm;
constexpr auto px = unidade_medida::px;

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
        caso_calibracao{"ilegiveis", {{"PixelSpacing", "x\\y"}, {"ImagerPixelSpacing", "0.1\\"}}, {{1.0, 1.0}, px}}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace mirevo
