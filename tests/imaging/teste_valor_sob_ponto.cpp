// What the pointer reads: which pixel a canvas point falls on, and when the
// value is in Hounsfield units, on a 420 x 420 canvas where a 4 x 2 image
// fits at scale 100 and is drawn 400 x 200 at (10, 110).

#include "apoio_imagens.h"
#include "janela.h"
#include "valor_sob_ponto.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace mirevo {
namespace {

struct caso_valor {
    const char* nome;
    const char* modalidade;
    bool com_janela;
    ponto visor;
    std::optional<valor_lido> esperado;
};

class valor_ponto : public testing::TestWithParam<caso_valor> {};

TEST_P(valor_ponto, le_o_pixel_sob_o_ponteiro)
{
    const auto& c = GetParam();
    conjunto_exame ds;
    ds.definir("Modality", c.modalidade);
    ds.definir("RescaleSlope", "2");
    ds.definir("RescaleIntercept", "-1024");
    const auto brutos = teste::matriz_de(std::vector<std::uint16_t>{0, 1, 2, 3, 10, 11, 12, 13},
                                         tipo_amostra::u16, 2, 4);
    vista v;
    v.aplicar(v.enquadrar(420, 420, 4, 2), 420, 420);
    if (c.com_janela) v.definir_janela(janela_do_exame(ds, 40, 400));
    EXPECT_EQ(valor_sob_ponto(v, c.visor, brutos, ds), c.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    tabela, valor_ponto,
    testing::Values(caso_valor{"tc_em_hu", "CT", true, {320, 300}, valor_lido{2 * 13 - 1024, true}},
                    caso_valor{"outra_modalidade_armazenado", "MR", true, {320, 300}, valor_lido{13, false}},
                    caso_valor{"canto_superior_esquerdo", "MR", true, {10, 110}, valor_lido{0, false}},
                    caso_valor{"sem_janela_nada", "CT", false, {320, 300}, std::nullopt},
                    caso_valor{"acima_da_imagem", "CT", true, {200, 50}, std::nullopt},
                    caso_valor{"na_borda_de_baixo", "CT", true, {200, 315}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace mirevo
