// The orientation markers of each shown edge, for the six axis-aligned
// orientations, oblique ones, and the picture turned and mirrored; and the
// rule that refuses a degenerate orientation.

#include "apoio_transformacao.h"
#include "orientacao.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace mirevo {
namespace {

using teste::aplicar_teclas;

// One file orientation, the keys pressed on the picture, and the letters expected on its edges;
// nullopt means that no markers may be shown.
struct caso_orientacao {
    const char* nome;
    std::string orientacao;  // Image Orientation (Patient); empty: missing
    std::string teclas;      // R: a quarter turn clockwise, L: anticlockwise, H and V: flips
    std::optional<letras_orientacao> letras;  // left, right, top, bottom
};

class orientacao_bordas : public testing::TestWithParam<caso_orientacao> {};

TEST_P(orientacao_bordas, letras)
{
    const auto& c = GetParam();
    conjunto_exame ds;
    // The empty string leaves the tag out altogether, which is not the same as setting it to an
    // empty value.
    if (!c.orientacao.empty()) ds.definir("ImageOrientationPatient", c.orientacao);
    EXPECT_EQ(orientacao_exibida(ds, aplicar_teclas(c.teclas)), c.letras);
}

// Rows run along +x and columns along +y.
const std::string axial = "1\\0\\0\\0\\1\\0";

// The first three numbers point along a row, to the right edge, and the last three down a column,
// to the bottom. In DICOM +x is the patient's left, +y the back and +z the head, so axial reads L
// on the right and P at the bottom, with the opposite letters facing them. Keys act in the order
// written: after R the old left edge is on top, and H then swaps left and right. In the doubly
// oblique case 0.64 H, 0.6 L and 0.48 P give HLP.
INSTANTIATE_TEST_SUITE_P(
    tabela, orientacao_bordas,
    testing::Values(
        caso_orientacao{"axial", axial, "", letras_orientacao{"R", "L", "A", "P"}},
        caso_orientacao{"axial_pelos_pes", "-1\\0\\0\\0\\1\\0", "", letras_orientacao{"L", "R", "A", "P"}},
        caso_orientacao{"coronal", "1\\0\\0\\0\\0\\-1", "", letras_orientacao{"R", "L", "H", "F"}},
        caso_orientacao{"coronal_por_tras", "-1\\0\\0\\0\\0\\-1", "", letras_orientacao{"L", "R", "H", "F"}},
        caso_orientacao{"sagital", "0\\1\\0\\0\\0\\-1", "", letras_orientacao{"A", "P", "H", "F"}},
        caso_orientacao{"sagital_pela_direita", "0\\-1\\0\\0\\0\\-1", "", letras_orientacao{"P", "A", "H", "F"}},
        // Turned 30 degrees about the head-feet axis: left mostly, some back.
        caso_orientacao{"obliqua_30_graus", "0.8660254\\0.5\\0\\-0.5\\0.8660254\\0", "",
                        letras_orientacao{"RA", "LP", "AL", "PR"}},
        // Tilted about every axis: three letters, the largest first.
        caso_orientacao{"obliqua_dupla", "0.6\\0.48\\0.64\\0.8\\-0.36\\-0.48", "",
                        letras_orientacao{"FRA", "HLP", "RHP", "LFA"}},
        // Stored decimals' rounding, not a tilt.
        caso_orientacao{"arredondamento", "0.99999999\\0.00001\\0\\-0.00001\\0.99999999\\0", "",
                        letras_orientacao{"R", "L", "A", "P"}},
        caso_orientacao{"axial_girada", axial, "R", letras_orientacao{"P", "A", "R", "L"}},
        caso_orientacao{"axial_girada_anti", axial, "L", letras_orientacao{"A", "P", "L", "R"}},
        caso_orientacao{"axial_meia_volta", axial, "RR", letras_orientacao{"L", "R", "P", "A"}},
        caso_orientacao{"axial_espelhada_h", axial, "H", letras_orientacao{"L", "R", "A", "P"}},
        caso_orientacao{"axial_espelhada_v", axial, "V", letras_orientacao{"R", "L", "P", "A"}},
        caso_orientacao{"axial_girada_e_espelhada", axial, "RH", letras_orientacao{"A", "P", "R", "L"}},
        caso_orientacao{"coronal_girada", "1\\0\\0\\0\\0\\-1", "R", letras_orientacao{"F", "H", "R", "L"}},
        caso_orientacao{"obliqua_girada", "0.8660254\\0.5\\0\\-0.5\\0.8660254\\0", "R",
                        letras_orientacao{"PR", "AL", "RA", "LP"}},
        caso_orientacao{"sem_orientacao", "", "", std::nullopt},
        caso_orientacao{"cinco_valores", "1\\0\\0\\0\\1", "", std::nullopt},
        caso_orientacao{"direcao_nula", "0\\0\\0\\0\\1\\0", "", std::nullopt},
        caso_orientacao{"nao_numerica", "1\\0\\0\\0\\x\\0", "", std::nullopt},
        // Rows and columns the same way: both edges would read R.
        caso_orientacao{"paralelas", "1\\0\\0\\1\\0\\0", "", std::nullopt},
        caso_orientacao{"opostas", "1\\0\\0\\-1\\0\\0", "", std::nullopt},
        caso_orientacao{"sem_comprimento_unitario", "2\\0\\0\\0\\2\\0", "", std::nullopt},
        caso_orientacao{"infinita", "inf\\0\\0\\0\\1\\0", "", std::nullopt},
        caso_orientacao{"nan", "1\\0\\0\\0\\nan\\0", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.nome); });

// The row direction first, then the column direction, and whether the pair may be used for
// markers.
struct caso_eixos {
    const char* nome;
    eixos_imagem eixos;
    bool utilizavel;
};

class orientacao_regra : public testing::TestWithParam<caso_eixos> {};

TEST_P(orientacao_regra, utilizavel)
{
    EXPECT_EQ(orientacao_utilizavel(GetParam().eixos), GetParam().utilizavel);
}

// Comparisons with NaN are false, so a rule that only rejected values over a limit would let it
// through; it must be refused.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Infinity times 0 is NaN, so two infinite axes at right angles have no usable dot product and
// must be refused as well.
constexpr double inf = std::numeric_limits<double>::infinity();

// Each limit is tried on both sides. A length may be off from 1 by 0.0099 but not by 0.0101, and
// the dot product of the two directions has the same bounds. The 0.99995 keeps the tilted column
// close to unit length, so that only the angle can decide those cases.
INSTANTIATE_TEST_SUITE_P(
    tabela, orientacao_regra,
    testing::Values(caso_eixos{"axial", {{{1, 0, 0}}, {{0, 1, 0}}}, true},
                    caso_eixos{"comprimento_no_limite", {{{1.0099, 0, 0}}, {{0, 0.9901, 0}}}, true},
                    caso_eixos{"comprimento_alem", {{{1.0101, 0, 0}}, {{0, 1, 0}}}, false},
                    caso_eixos{"curta_alem", {{{1, 0, 0}}, {{0, 0.9899, 0}}}, false},
                    caso_eixos{"quase_ortogonal", {{{1, 0, 0}}, {{0.0099, 0.99995, 0}}}, true},
                    caso_eixos{"nao_ortogonal", {{{1, 0, 0}}, {{0.0101, 0.99995, 0}}}, false},
                    caso_eixos{"paralelas", {{{0, 1, 0}}, {{0, 1, 0}}}, false},
                    caso_eixos{"nula", {{{0, 0, 0}}, {{0, 1, 0}}}, false},
                    caso_eixos{"nan", {{{1, 0, 0}}, {{0, nan, 0}}}, false},
                    caso_eixos{"infinita", {{{inf, 0, 0}}, {{0, 1, 0}}}, false},
                    caso_eixos{"infinitas_ortogonais", {{{inf, 0, 0}}, {{0, inf, 0}}}, false}),
    [](const auto& info) { return std::string(info.param.nome); });

// A direction in patient coordinates, of any length, and the letters it should get.
struct caso_direcao {
    const char* nome;
    double x, y, z;
    std::string letras;
};

class orientacao_direcao : public testing::TestWithParam<caso_direcao> {};

TEST_P(orientacao_direcao, letras)
{
    const auto& c = GetParam();
    EXPECT_EQ(letras_direcao(c.x, c.y, c.z), c.letras);
}

INSTANTIATE_TEST_SUITE_P(
    tabela, orientacao_direcao,
    testing::Values(caso_direcao{"esquerda", 1, 0, 0, "L"}, caso_direcao{"direita", -1, 0, 0, "R"},
                    caso_direcao{"posterior", 0, 1, 0, "P"}, caso_direcao{"anterior", 0, -1, 0, "A"},
                    caso_direcao{"cabeca", 0, 0, 1, "H"}, caso_direcao{"pes", 0, 0, -1, "F"},
                    // Not of unit length: the threshold applies to the direction.
                    caso_direcao{"sem_norma", 200, 0, 0.01, "L"},
                    caso_direcao{"acima_do_limiar", 1, 0, 0.00011, "LH"},
                    caso_direcao{"abaixo_do_limiar", 1, 0, 0.00009, "L"},
                    caso_direcao{"empate_na_ordem_xyz", -1, 0, 1, "RH"},
                    caso_direcao{"nula", 0, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace mirevo
