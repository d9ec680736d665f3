// The scale bar's round length for a zoom, a spacing and a target length.

#include "escala_barra.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mirevo {
namespace {

struct caso_barra {
    const char* nome;
    double escala_tela;
    calibracao calibracao_exame;
    bool girada;
    double alvo;
    std::optional<barra_escala> barra;
};

class escala_barra : public testing::TestWithParam<caso_barra> {};

TEST_P(escala_barra, comprimento)
{
    const auto& c = GetParam();
    const transformacao t = c.girada ? transformacao{}.girada(1) : transformacao{};
    EXPECT_EQ(barra_de_escala(c.escala_tela, c.calibracao_exame, t, c.alvo), c.barra);
}

const calibracao nao_quadrada{{0.5, 0.25}, unidade_medida::mm};

// Columns 0.25 mm apart at scale 2: 8 screen pixels per millimetre.
INSTANTIATE_TEST_SUITE_P(
    tabela, escala_barra,
    testing::Values(
        caso_barra{"dez_mm", 2, nao_quadrada, false, 100, barra_escala{10, 80}},
        caso_barra{"alvo_exato", 2, nao_quadrada, false, 80, barra_escala{10, 80}},
        caso_barra{"cinco_mm", 1, {{0.5, 0.5}, unidade_medida::mm}, false, 15, barra_escala{5, 10}},
        caso_barra{"dois_mm", 1, {{0.5, 0.5}, unidade_medida::mm}, false, 9, barra_escala{2, 4}},
        caso_barra{"cinquenta_mm", 1, {{1, 1}, unidade_medida::mm}, false, 99, barra_escala{50, 50}},
        caso_barra{"cem_mm_no_maximo", 0.1, {{1, 1}, unidade_medida::mm}, false, 100, barra_escala{100, 10}},
        caso_barra{"um_mm_mesmo_maior", 8, {{0.01, 0.01}, unidade_medida::mm}, false, 100, barra_escala{1, 800}},
        // Turned a quarter: the screen's horizontal runs along the rows.
        caso_barra{"girada_usa_linhas", 2, nao_quadrada, true, 100, barra_escala{20, 80}},
        caso_barra{"sem_calibracao", 2, {}, false, 100, std::nullopt},
        caso_barra{"sem_escala", 0, nao_quadrada, false, 100, std::nullopt}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace mirevo
