// The one rule for an unusable modality rescale: the rescale itself, and
// what a region and the pointer read with it.

#include "apoio_imagens.h"
#include "ferramenta_roi.h"
#include "janela.h"
#include "roi_estatisticas.h"
#include "valor_sob_ponto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirevo {
namespace {

using elementos = std::vector<std::pair<std::string, std::string>>;

// Only Modality and the listed pairs are set, so a key left out of valores stays absent from the
// exam, which is a different case from a key with an empty value.
conjunto_exame tc_com(const elementos& valores)
{
    conjunto_exame ds;
    ds.definir("Modality", "CT");
    for (const auto& [chave, valor] : valores) ds.definir(chave, valor);
    return ds;
}

// inclinacao and intercepto hold the expected answer, not the input. invalida separates two cases
// that both end in slope 1 and intercept 0: nothing given, and something given that can't be used.
struct caso_reescala {
    const char* nome;
    elementos valores;
    double inclinacao, intercepto;
    bool invalida;
    bool hounsfield;
};

class reescala : public testing::TestWithParam<caso_reescala> {};

TEST_P(reescala, regra)
{
    const auto& c = GetParam();
    const conjunto_exame ds = tc_com(c.valores);
    const reescala_modalidade r = reescala_do_exame(ds);
    // Exact comparison also catches a NaN that slips through, since NaN equals nothing.
    EXPECT_EQ(r.inclinacao, c.inclinacao);
    EXPECT_EQ(r.intercepto, c.intercepto);
    EXPECT_EQ(r.invalida, c.invalida);
    EXPECT_EQ(em_hounsfield(ds), c.hounsfield);
    // The CT presets follow the same answer.
    const auto opcoes = opcoes_exibicao(ds);
    const auto cerebro = std::find_if(opcoes.begin(), opcoes.end(), [](const auto& o) { return o.chave == "cerebro"; });
    // Stops the test here, because the next line dereferences the iterator.
    ASSERT_NE(cerebro, opcoes.end());
    EXPECT_EQ(cerebro->habilitada, c.hounsfield);
}

// One bad value discards the pair: inclinacao_nan has a usable intercept of -1024, yet 0 is
// expected. The backslash in dois_valores separates two values, where a rescale takes one.
INSTANTIATE_TEST_SUITE_P(
    tabela, reescala,
    testing::Values(
        caso_reescala{"usavel", {{"RescaleSlope", "2"}, {"RescaleIntercept", "-1024"}}, 2, -1024, false, true},
        caso_reescala{"so_intercepto", {{"RescaleIntercept", "-1024"}}, 1, -1024, false, true},
        caso_reescala{"ausente", {}, 1, 0, false, false},
        caso_reescala{"inclinacao_nan", {{"RescaleSlope", "NaN"}, {"RescaleIntercept", "-1024"}}, 1, 0, true, false},
        caso_reescala{"intercepto_nan", {{"RescaleSlope", "1"}, {"RescaleIntercept", "nan"}}, 1, 0, true, false},
        caso_reescala{"inclinacao_infinita", {{"RescaleSlope", "inf"}, {"RescaleIntercept", "0"}}, 1, 0, true, false},
        caso_reescala{"inclinacao_zero", {{"RescaleSlope", "0"}, {"RescaleIntercept", "-1024"}}, 1, 0, true, false},
        caso_reescala{"dois_valores", {{"RescaleSlope", "1\\2"}, {"RescaleIntercept", "0"}}, 1, 0, true, false},
        caso_reescala{"texto", {{"RescaleSlope", "um"}, {"RescaleIntercept", "0"}}, 1, 0, true, false},
        caso_reescala{"vazia", {{"RescaleSlope", ""}, {"RescaleIntercept", "0"}}, 1, 0, true, false}),
    [](const auto& info) { return std::string(info.param.nome); });

// The intercept is usable by itself, so applying it alone would show up as readings shifted by
// -1024.
const elementos slope_nan{{"RescaleSlope", "NaN"}, {"RescaleIntercept", "-1024"}};

TEST(reescala_invalida, regiao_le_os_valores_armazenados)
{
    const auto pixels = teste::matriz_de<std::uint16_t>({10, 20, 30, 40}, tipo_amostra::u16, 2, 2);
    // The rectangle takes all four samples: the mean is 100 / 4 = 25, where the intercept would
    // give -999. The squared distances 225, 25, 25 and 225 average 125, whose root prints as 11.2.
    const auto e = medir_roi(pixels, tc_com(slope_nan), {forma_roi::retangulo, 0, 0, 2, 2});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->media, 25);
    EXPECT_EQ(e->minimo, 10);
    EXPECT_EQ(e->maximo, 40);
    EXPECT_FALSE(e->hounsfield);
    EXPECT_TRUE(e->reescala_invalida);
    EXPECT_EQ(textos_roi(*e), (std::vector<std::string>{"Média 25.0", "DP 11.2", "Mín 10 · Máx 40", "Área 4.0 px²",
                                                        "Reescala inválida: valores armazenados"}));
}

TEST(reescala_invalida, ponteiro_le_o_valor_armazenado)
{
    const conjunto_exame ds = tc_com(slope_nan);
    const auto brutos = teste::matriz_de<std::uint16_t>({7, 7, 7, 7}, tipo_amostra::u16, 2, 2);
    vista v;
    v.aplicar(v.enquadrar(200, 200, 2, 2), 200, 200);
    v.definir_janela(janela_do_exame(ds, 40, 400));
    // All four samples are 7, so the reading doesn't depend on which pixel the centre of the view
    // falls in. With the intercept applied it would be -1017.
    EXPECT_EQ(valor_sob_ponto(v, {100, 100}, brutos, ds), (valor_lido{7, false}));
}

} // namespace
} // namespace mirevo
