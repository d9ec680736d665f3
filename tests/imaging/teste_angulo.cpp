// The angle and Cobb tools through the ruler's own distances, on a view
// where a 200 x 200 image is drawn at scale 2 (420 x 420 canvas): with
// rows 0.5 mm apart and columns 0.25 mm, 80 canvas pixels across are 10 mm
// and 40 down are 10 mm too.

#include "angulo.h"
#include "vista.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirevo {
namespace {

// The fit is computed first and then applied with the same canvas size; the calibration is what
// turns canvas distances into millimetres.
vista desenhada(std::pair<double, double> espacamento)
{
    vista v;
    v.aplicar(v.enquadrar(420, 420, 200, 200), 420, 420);
    v.definir_calibracao({espacamento, unidade_medida::mm});
    return v;
}

// The returned function keeps a reference to the view, so the view must outlive it; a temporary
// passed here would leave it dangling.
distancia_regua regua_de(const vista& v)
{
    return [&v](ponto a, ponto b) { return v.distancia(a, b); };
}

// The first number is the distance between rows, the second the distance between columns.
const std::pair quadrado{1.0, 1.0};
const std::pair nao_quadrado{0.5, 0.25};

// The number of points picks the tool under test, and an empty graus means that no angle may come
// back.
struct caso_angulo {
    const char* nome;
    std::pair<double, double> espacamento;
    std::vector<ponto> pontos;  // vertex, a, b; or a1, a2, b1, b2 for Cobb
    std::optional<double> graus;
};

class angulo_medido : public testing::TestWithParam<caso_angulo> {};

TEST_P(angulo_medido, graus)
{
    const auto& c = GetParam();
    const vista v = desenhada(c.espacamento);
    const auto& p = c.pontos;
    // Whatever is not three points is read as four, so a Cobb row in the table must list all four.
    const auto graus = p.size() == 3 ? angulo(p[0], p[1], p[2], regua_de(v))
                                     : angulo_cobb(p[0], p[1], p[2], p[3], regua_de(v));
    // ASSERT ends the test on a mismatch, so the dereferences below never touch an empty optional.
    ASSERT_EQ(graus.has_value(), c.graus.has_value());
    if (graus) {
        EXPECT_NEAR(*graus, *c.graus, 1e-9);
    }
}

// In the 60 degree case the second arm runs 40 across and 20 * sqrt(3) down on the canvas, which
// is 5 mm by 8.66 mm, and the arctangent of 1.732 is 60 degrees. For Cobb the order of a line's
// ends must not matter, and the acute angle is expected: the line going 80 left and 40 down points
// at 135 degrees from the first, yet reads 45.
INSTANTIATE_TEST_SUITE_P(
    tabela, angulo_medido,
    testing::Values(
        caso_angulo{"reto", quadrado, {{100, 100}, {180, 100}, {100, 180}}, 90.0},
        caso_angulo{"reto_nao_quadrado", nao_quadrado, {{100, 100}, {180, 100}, {100, 140}}, 90.0},
        // 26.6 degrees on the canvas, 45 on the patient.
        caso_angulo{"45_nao_quadrado", nao_quadrado, {{100, 100}, {180, 100}, {180, 140}}, 45.0},
        caso_angulo{"45_quadrado", quadrado, {{100, 100}, {180, 100}, {180, 180}}, 45.0},
        caso_angulo{"60_nao_quadrado", nao_quadrado, {{100, 100}, {180, 100}, {140, 100 + 20 * std::sqrt(3.0)}}, 60.0},
        caso_angulo{"120_nao_quadrado", nao_quadrado, {{100, 100}, {180, 100}, {60, 100 + 20 * std::sqrt(3.0)}}, 120.0},
        caso_angulo{"raso", nao_quadrado, {{100, 100}, {180, 100}, {60, 100}}, 180.0},
        caso_angulo{"nulo", nao_quadrado, {{100, 100}, {180, 100}, {260, 100}}, 0.0},
        caso_angulo{"braco_vazio", nao_quadrado, {{100, 100}, {180, 100}, {100, 100}}, std::nullopt},
        caso_angulo{"cobb_45_nao_quadrado", nao_quadrado, {{10, 10}, {90, 10}, {300, 300}, {380, 340}}, 45.0},
        caso_angulo{"cobb_sentido_oposto", nao_quadrado, {{10, 10}, {90, 10}, {380, 340}, {300, 300}}, 45.0},
        caso_angulo{"cobb_obtuso_e_agudo", nao_quadrado, {{10, 10}, {90, 10}, {300, 300}, {220, 340}}, 45.0},
        caso_angulo{"cobb_60", nao_quadrado, {{10, 10}, {90, 10}, {200, 200}, {240, 200 + 20 * std::sqrt(3.0)}}, 60.0},
        caso_angulo{"cobb_paralelas", nao_quadrado, {{10, 10}, {90, 10}, {10, 60}, {90, 60}}, 0.0},
        caso_angulo{"cobb_perpendiculares", nao_quadrado, {{10, 10}, {90, 10}, {50, 50}, {50, 90}}, 90.0},
        caso_angulo{"cobb_linha_vazia", nao_quadrado, {{10, 10}, {90, 10}, {50, 50}, {50, 50}}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.nome); });

// The view here had neither a fit applied nor a calibration set, and both tools must return no
// value instead of a number.
TEST(angulo, sem_render_nao_mede)
{
    const vista v;
    EXPECT_FALSE(angulo({0, 0}, {10, 0}, {0, 10}, regua_de(v)));
    EXPECT_FALSE(angulo_cobb({0, 0}, {10, 0}, {0, 10}, {5, 5}, regua_de(v)));
}

// Two arms and the side facing the angle between them, given directly so that no view is involved.
struct caso_lados {
    const char* nome;
    double braco_a, braco_b, oposto;
    std::optional<double> graus;
};

class angulo_lados : public testing::TestWithParam<caso_lados> {};

TEST_P(angulo_lados, graus)
{
    const auto& c = GetParam();
    const auto graus = angulo_entre_lados(c.braco_a, c.braco_b, c.oposto);
    ASSERT_EQ(graus.has_value(), c.graus.has_value());
    if (graus) {
        EXPECT_NEAR(*graus, *c.graus, 1e-9);
    }
}

// By the law of cosines, 3, 4, 5 gives (9 + 16 - 25) / 24 = 0, hence 90 degrees. The sides 1, 1,
// 2.0000000001 give a cosine of about -1.0000000002, outside the domain of acos, and must still
// read 180. A zero arm would put zero in the divisor, so it expects no angle, as do infinity and
// NaN.
INSTANTIATE_TEST_SUITE_P(
    tabela, angulo_lados,
    testing::Values(caso_lados{"pitagoras", 3, 4, 5, 90.0}, caso_lados{"equilatero", 7, 7, 7, 60.0},
                    caso_lados{"fechado", 2, 2, 0, 0.0}, caso_lados{"aberto", 1, 2, 3, 180.0},
                    // Rounding past a flat triangle still reads 180.
                    caso_lados{"alem_do_raso", 1, 1, 2.0000000001, 180.0},
                    caso_lados{"braco_nulo", 0, 4, 4, std::nullopt},
                    caso_lados{"nao_finito", std::numeric_limits<double>::infinity(), 4, 5, std::nullopt},
                    caso_lados{"nan", 3, std::numeric_limits<double>::quiet_NaN(), 5, std::nullopt}),
    [](const auto& info) { return std::string(info.param.nome); });

// Rounding goes to the nearest tenth: 37.46 reads 37.5, where truncation would give 37.4. Whole
// angles keep their decimal place.
TEST(angulo, texto_com_uma_casa)
{
    EXPECT_EQ(texto_angulo(37.46), "37.5°");
    EXPECT_EQ(texto_angulo(0), "0.0°");
    EXPECT_EQ(texto_angulo(90.04), "90.0°");
    EXPECT_EQ(texto_angulo(180), "180.0°");
}

} // namespace
} // namespace mirevo
