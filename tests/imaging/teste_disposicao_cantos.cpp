// The corners' share of a small viewport: how wide, and which corners stay.

#include "disposicao_cantos.h"

#include <gtest/gtest.h>

#include <string>

namespace mirevo {
namespace {

struct caso_disposicao {
    const char* nome;
    espaco_texto espaco;
    disposicao_cantos esperado;
};

class cantos_no_visor : public testing::TestWithParam<caso_disposicao> {};

TEST_P(cantos_no_visor, disposicao)
{
    EXPECT_EQ(dispor_cantos(GetParam().espaco), GetParam().esperado);
}

// Lines 16 high, margins of 8, a centre 40 wide; 4, 4, 3 and 3 lines.
espaco_texto visor(double largura, double altura, bool letras)
{
    return {largura, altura, 8, 16, 40, letras, {4, 4, 3, 3}};
}

INSTANTIATE_TEST_SUITE_P(
    tabela, cantos_no_visor,
    testing::Values(
        // (1000 - 16 - 56) / 2 = 464 wide; (400 - 16 - 32) / 2 = 176 high: all.
        caso_disposicao{"grande", visor(1000, 800, true), {464, {4, 4, 3, 3}}},
        // (150 - 16 - 32) / 2 = 51: three lines a corner; the top right goes,
        // the top left keeps the name and two more.
        caso_disposicao{"pequena_com_letras", visor(200, 150, true), {64, {3, 0, 3, 3}}},
        // 150 - 24 = 126: seven lines a side, room for both corners.
        caso_disposicao{"pequena_sem_letras", visor(200, 150, false), {64, {4, 4, 3, 3}}},
        // 100 - 24 = 76: four lines a side; the bottom corners give way.
        caso_disposicao{"baixa_sem_letras", visor(400, 100, false), {164, {4, 4, 0, 0}}},
        // 60 - 24 = 36: two lines; only the top left stays, cut to them.
        caso_disposicao{"so_o_nome", visor(400, 60, false), {164, {2, 0, 0, 0}}},
        caso_disposicao{"estreita_demais", visor(110, 600, true), {0, {0, 0, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace mirevo
