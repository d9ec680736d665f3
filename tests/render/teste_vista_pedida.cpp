// Every picture the companion draws, one frame or a played loop, comes from
// the view its command line asks for: zoom, adjustments and display window.

#include "vista_pedida.h"

#include "janela.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using mirevo::render::interpretar_opcoes;
using mirevo::render::pedido_de;
using mirevo::render::vista_pedida;

// A minimal CT exam for the parameterised cases. Its 40/400 window is what "--janela arquivo" must
// return, and its intercept of -1024 is what the test looks for in every window it gets back, so
// changing a value here means changing the expectations too.
mirevo::conjunto_exame tc()
{
    mirevo::conjunto_exame ds;
    ds.definir("Modality", "CT");
    ds.definir("RescaleSlope", "1");
    ds.definir("RescaleIntercept", "-1024");
    ds.definir("WindowCenter", "40");
    ds.definir("WindowWidth", "400");
    return ds;
}

// Counts clockwise or not as the class defines it, in quarter turns: 3 stands for "--girar 270",
// and 0 leaves the picture unturned so that a mirror can be chained onto it.
mirevo::transformacao girada(int quartos)
{
    return mirevo::transformacao{}.girada(quartos);
}

struct caso_pedido {
    const char* nome;
    std::vector<std::string> argumentos;  // after the file
    // Filled by position as brightness, contrast, sharpness, window, transformation, inversion. A
    // case that sets a later field must spell out the earlier ones, hence the neutral 0, 1, 0; its
    // window slot stays nullopt because that field is not compared.
    mirevo::ajustes_exibicao ajustes;     // the display window is checked apart
    std::optional<std::pair<double, double>> janela;  // centre and width
    // The fit leaves 20 canvas pixels free in each direction: the smaller of 980 / 100 = 9.8 and
    // 780 / 50 = 15.6 gives 100 x 9.8 = 980. Zoom multiplies that, so 2 gives 1960, wider than the
    // canvas.
    int largura;                                      // of a 100 x 50 source on 1000 x 800
};

class vista_pedida_caso : public testing::TestWithParam<caso_pedido> {};

TEST_P(vista_pedida_caso, o_pedido_leva_tudo_o_que_a_linha_pede)
{
    const auto& c = GetParam();
    std::vector<std::string> texto{"mirevo_render", "a.dcm"};
    texto.insert(texto.end(), c.argumentos.begin(), c.argumentos.end());
    std::vector<char*> argv;
    // The pointers refer to the strings' own buffers, so they are taken only once texto is
    // complete; a later insertion could reallocate it and leave them dangling.
    for (auto& t : texto) argv.push_back(t.data());
    const auto op = interpretar_opcoes(int(argv.size()), argv.data());

    const auto pedido = pedido_de(vista_pedida(op, tc()), op, 100, 50);
    EXPECT_EQ(pedido.ajustes.brilho, c.ajustes.brilho);
    EXPECT_EQ(pedido.ajustes.contraste, c.ajustes.contraste);
    EXPECT_EQ(pedido.ajustes.nitidez, c.ajustes.nitidez);
    EXPECT_EQ(pedido.ajustes.transformacao, c.ajustes.transformacao);
    EXPECT_EQ(pedido.ajustes.invertida, c.ajustes.invertida);
    EXPECT_EQ(pedido.largura, c.largura);
    // Stops the test on a mismatch, so the window is dereferenced below only when both sides have
    // one.
    ASSERT_EQ(pedido.ajustes.janela.has_value(), c.janela.has_value());
    if (c.janela) {
        EXPECT_EQ(pedido.ajustes.janela->centro, c.janela->first);
        EXPECT_EQ(pedido.ajustes.janela->largura, c.janela->second);
        // The expected pair has no intercept; this checks that the window also carries the exam's
        // rescale, even when centre and width come from a preset or the command line.
        EXPECT_EQ(pedido.ajustes.janela->intercepto, -1024);
    }
}

INSTANTIATE_TEST_SUITE_P(
    linhas, vista_pedida_caso,
    testing::Values(caso_pedido{"padrao", {}, {}, std::nullopt, 980},
                    caso_pedido{"ajustes", {"--brilho", "12", "--contraste", "1.5", "--nitidez", "2"},
                                {12, 1.5, 2}, std::nullopt, 980},
                    caso_pedido{"zoom", {"--zoom", "2"}, {}, std::nullopt, 1960},
                    caso_pedido{"janela_do_arquivo", {"--janela", "arquivo"}, {}, std::pair{40.0, 400.0}, 980},
                    caso_pedido{"preset", {"--janela", "pulmao"}, {}, std::pair{-600.0, 1500.0}, 980},
                    caso_pedido{"centro_e_largura", {"--janela", "50,350", "--brilho", "-3"}, {-3, 1, 0},
                                std::pair{50.0, 350.0}, 980},
                    // Turned, the source is 50 x 100: 7.8 canvas pixels per pixel.
                    caso_pedido{"girar", {"--girar", "270"}, {0, 1, 0, std::nullopt, girada(3)}, std::nullopt, 390},
                    // The turn comes first, whatever the order.
                    caso_pedido{"espelhar_depois_de_girar", {"--espelhar", "h", "--girar", "90"},
                                {0, 1, 0, std::nullopt, girada(1).espelhada_h()}, std::nullopt, 390},
                    caso_pedido{"espelhar_v", {"--espelhar", "v"}, {0, 1, 0, std::nullopt, girada(0).espelhada_v()},
                                std::nullopt, 980},
                    caso_pedido{"inverter", {"--inverter"}, {0, 1, 0, std::nullopt, {}, true}, std::nullopt, 980}),
    [](const auto& info) { return std::string(info.param.nome); });

// The options are parsed outside EXPECT_THROW, so the name itself must get through parsing; the
// refusal has to come from vista_pedida, which is given an empty exam.
TEST(vista_pedida, janela_que_o_exame_nao_oferece_e_recusada)
{
    std::string texto[] = {"mirevo_render", "a.dcm", "--janela", "cerebro"};
    char* argv[] = {texto[0].data(), texto[1].data(), texto[2].data(), texto[3].data()};
    const auto op = interpretar_opcoes(4, argv);
    EXPECT_THROW(vista_pedida(op, mirevo::conjunto_exame{}), std::invalid_argument);
}

} // namespace
