// Measured values as labels write them: fixed places, scientific notation
// from a billion on, and never a number cut short.

#include "numero_medido.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace mirevo {
namespace {

// decimais applies to the fixed notation only; the scientific form has three places whatever it
// says.
struct caso_numero {
    const char* nome;
    double valor;
    int decimais;
    std::string esperado;
};

class numero_medido_casos : public testing::TestWithParam<caso_numero> {};

TEST_P(numero_medido_casos, texto)
{
    EXPECT_EQ(numero_medido(GetParam().valor, GetParam().decimais), GetParam().esperado);
}

// 41.25 is exact in binary, a true tie that goes to the even digit, while 12.345 is stored
// slightly above the tie and goes up. The switch at 1e9 looks at the magnitude, so -1e9 changes
// form too. In fixed notation the largest double would need 309 digits before the point. NaN and
// infinity get a text instead of a number.
INSTANTIATE_TEST_SUITE_P(
    tabela, numero_medido_casos,
    testing::Values(caso_numero{"uma_casa", 41.25, 1, "41.2"}, caso_numero{"duas_casas", 12.345, 2, "12.35"},
                    caso_numero{"inteiro", -20, 0, "-20"}, caso_numero{"zero", 0, 1, "0.0"},
                    caso_numero{"abaixo_do_limite", 999999999.9, 1, "999999999.9"},
                    caso_numero{"no_limite", 1e9, 1, "1.000e+09"},
                    caso_numero{"negativo_no_limite", -1e9, 0, "-1.000e+09"},
                    caso_numero{"enorme", 1.2345e62, 1, "1.234e+62"},
                    caso_numero{"maior_double", std::numeric_limits<double>::max(), 2, "1.798e+308"},
                    caso_numero{"menor_double", std::numeric_limits<double>::lowest(), 1, "-1.798e+308"},
                    caso_numero{"nan", std::numeric_limits<double>::quiet_NaN(), 1, "fora da faixa"},
                    caso_numero{"infinito", std::numeric_limits<double>::infinity(), 1, "fora da faixa"}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace mirevo
