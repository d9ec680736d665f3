// The view model's arithmetic: zoom steps, pan limits, the window-to-image
// mapping and the ruler, on a 420 x 420 canvas where a 200 x 200 image fits
// at scale 2 and is drawn 400 x 400 at (10, 10).

#include "vista.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace mirevo {
namespace {

constexpr int lado_canvas = 420;

// A view at `zoom` whose last render drew an lw x lh image.
vista renderizada(double zoom, int lw = 200, int lh = 200)
{
    vista v;
    v.definir_zoom(zoom);
    v.aplicar(v.enquadrar(lado_canvas, lado_canvas, lw, lh), lado_canvas, lado_canvas);
    return v;
}

void arrastar(vista& v, ponto de, ponto para)
{
    v.marcar(de);
    v.arrastar(para, lado_canvas, lado_canvas);
}

struct caso_roda {
    const char* nome;
    double zoom_inicial;
    std::vector<int> deltas;
    double zoom;
    int percentual;
};

class vista_roda : public testing::TestWithParam<caso_roda> {};

TEST_P(vista_roda, passos_e_limites)
{
    const auto& c = GetParam();
    vista v;
    v.definir_zoom(c.zoom_inicial);
    for (int delta : c.deltas) v.passo_roda(delta);
    EXPECT_EQ(v.zoom(), c.zoom);
    EXPECT_EQ(v.zoom_percentual(), c.percentual);
}

INSTANTIATE_TEST_SUITE_P(
    tabela, vista_roda,
    testing::Values(
        // Steps keep to the grid: a sum of 0.2s would read 179% and 199%.
        caso_roda{"quatro_passos", 1.0, {120, 120, 120, 120}, 1.8, 180},
        caso_roda{"cinco_passos", 1.0, {120, 120, 120, 120, 120}, 2.0, 200},
        caso_roda{"seis_passos", 1.0, {120, 120, 120, 120, 120, 120}, 2.2, 220},
        caso_roda{"um_passo", 1.0, {120}, 1.2, 120},
        caso_roda{"ida_e_volta", 1.0, {120, 120, 120, 120, -120, -120, 120}, 1.6, 160},
        caso_roda{"teto", 7.9, {120}, 8.0, 800},
        caso_roda{"piso", 1.0, {-120}, 1.0, 100},
        caso_roda{"delta_zero_afasta", 1.2, {0}, 1.0, 100},
        caso_roda{"delta_minimo_um_passo", 1.0, {1}, 1.2, 120},
        caso_roda{"delta_grande_um_passo", 1.0, {960}, 1.2, 120},
        // A slider position between steps reads rounded to the nearest.
        caso_roda{"do_slider", 2.345, {}, 2.345, 235},
        caso_roda{"do_slider_arredonda_para_baixo", 2.3449, {}, 2.3449, 234},
        // A step from between two goes to the next one in its direction.
        caso_roda{"do_slider_e_roda_para_dentro", 2.345, {120}, 2.4, 240},
        caso_roda{"do_slider_e_roda_para_fora", 4.5, {-120}, 4.4, 440},
        caso_roda{"quase_no_teto", 7.99, {120}, 8.0, 800}),
    [](const auto& info) { return std::string(info.param.nome); });

// Every step from 1 to 8 and back is the double nearest its decimal value,
// and its label the whole percentage.
TEST(vista, grade_de_passos_exata)
{
    vista v;
    for (int k = 1; k <= 35; ++k) {
        v.passo_roda(120);
        EXPECT_EQ(v.zoom(), std::stod(std::to_string(100 + 20 * k) + "e-2")) << k;
        EXPECT_EQ(v.zoom_percentual(), 100 + 20 * k) << k;
    }
    for (int k = 34; k >= 0; --k) {
        v.passo_roda(-120);
        EXPECT_EQ(v.zoom(), std::stod(std::to_string(100 + 20 * k) + "e-2")) << k;
    }
}

TEST(vista, teto_depois_de_muitos_passos)
{
    vista v;
    for (int i = 0; i < 40; ++i) v.passo_roda(120);
    EXPECT_EQ(v.zoom(), 8.0);
    EXPECT_EQ(v.zoom_percentual(), 800);
}

// Back to the start: the defaults, and the image centred again as a new
// exam starts, whatever the pan and the size of what is drawn next.
TEST(vista, resetar_volta_aos_padroes_e_centraliza)
{
    vista v = renderizada(3.7);
    arrastar(v, {200, 200}, {100, 150});
    ASSERT_EQ(v.origem(), (deslocamento{100, 50}));
    v.definir(&ajustes_exibicao::brilho, 40);
    v.definir(&ajustes_exibicao::contraste, 0.1);
    v.definir(&ajustes_exibicao::nitidez, 5);
    v.resetar();
    EXPECT_EQ(v.zoom(), 1.0);
    EXPECT_EQ(v.brilho(), 0.0);
    EXPECT_EQ(v.contraste(), 1.0);
    EXPECT_EQ(v.nitidez(), 0.0);
    EXPECT_EQ(v.origem(), (deslocamento{0, 0}));
    v.aplicar(v.enquadrar(lado_canvas, lado_canvas, 300, 120), lado_canvas, lado_canvas);
    EXPECT_EQ(v.origem(), (deslocamento{0, 0}));
    const auto centro = v.para_imagem({lado_canvas / 2.0, lado_canvas / 2.0});
    EXPECT_NEAR(centro->x, 150, 0.5);
    EXPECT_NEAR(centro->y, 60, 0.5);
}

TEST(vista, sem_render_nao_ha_escala_nem_medida_nem_limite)
{
    vista v;
    EXPECT_FALSE(v.escala_atual());
    EXPECT_FALSE(v.limites());
    EXPECT_FALSE(v.distancia({0, 0}, {10, 10}));
    EXPECT_FALSE(v.para_imagem({10, 10}));
    arrastar(v, {200, 200}, {7200, -4800});
    EXPECT_EQ(v.origem(), (deslocamento{-7000, 5000}));
    // The first render brings the origin back within its limits.
    v.aplicar(v.enquadrar(lado_canvas, lado_canvas, 200, 200), lado_canvas, lado_canvas);
    EXPECT_EQ(v.origem(), (deslocamento{-10, 10}));
    EXPECT_EQ(v.escala_atual(), 2.0);
    EXPECT_EQ(v.limites(), (retangulo{10, 10, 400, 400}));
}

struct caso_pan {
    const char* nome;
    int lw, lh;
    double zoom;
    ponto arraste;  // pointer motion from (200, 200)
    deslocamento origem;
};

class vista_pan : public testing::TestWithParam<caso_pan> {};

TEST_P(vista_pan, limites)
{
    const auto& c = GetParam();
    vista v = renderizada(c.zoom, c.lw, c.lh);
    arrastar(v, {200, 200}, {200 + c.arraste.x, 200 + c.arraste.y});
    EXPECT_EQ(v.origem(), c.origem);
    // The next render at the same size leaves the origin where it is.
    v.aplicar(v.enquadrar(lado_canvas, lado_canvas, c.lw, c.lh), lado_canvas, lado_canvas);
    EXPECT_EQ(v.origem(), c.origem);
}

INSTANTIATE_TEST_SUITE_P(
    tabela, vista_pan,
    testing::Values(
        // Drawn 400 x 400 at (10, 10): the image may move 10 px each way.
        caso_pan{"menor_livre", 200, 200, 1.0, {-5, 7}, {5, -7}},
        caso_pan{"menor_ate_o_teto", 200, 200, 1.0, {-300, -300}, {10, 10}},
        caso_pan{"menor_ate_o_piso", 200, 200, 1.0, {300, 300}, {-10, -10}},
        // Drawn 400 x 200 at (10, 110).
        caso_pan{"menor_retangular", 200, 100, 1.0, {500, 500}, {-10, -110}},
        // Drawn 1480 x 1480 at (-530, -530): the window stays inside.
        caso_pan{"maior_livre", 200, 200, 3.7, {-300, -170}, {300, 170}},
        caso_pan{"maior_ate_o_teto", 200, 200, 3.7, {-5000, -5000}, {530, 530}},
        caso_pan{"maior_meio_pixel", 200, 200, 3.7, {-0.5, -1.5}, {1, 2}},
        // Drawn 3200 x 3200 at (-1390, -1390).
        caso_pan{"maior_ate_o_piso", 200, 200, 8.0, {5000, 5000}, {-1390, -1390}}),
    [](const auto& info) { return std::string(info.param.nome); });

struct caso_regua {
    const char* nome;
    std::pair<double, double> espacamento;
    double zoom;
    ponto pan;  // pointer motion of a pan before measuring
    ponto de, para;  // window points
    double mm;
};

class vista_regua : public testing::TestWithParam<caso_regua> {};

TEST_P(vista_regua, milimetros)
{
    const auto& c = GetParam();
    vista v = renderizada(c.zoom);
    v.definir_calibracao({c.espacamento, unidade_medida::mm});
    arrastar(v, {300, 300}, {300 + c.pan.x, 300 + c.pan.y});
    const auto mm = v.distancia(v.para_tela(c.de), v.para_tela(c.para));
    ASSERT_TRUE(mm);
    EXPECT_NEAR(*mm, c.mm, 1e-12);
}

// Rows are 0.5 mm apart, columns 0.25 mm; 283 x 147 window pixels at scale
// 2 x zoom.
INSTANTIATE_TEST_SUITE_P(
    tabela, vista_regua,
    testing::Values(
        caso_regua{"zoom_1", {0.5, 0.25}, 1.0, {0, 0}, {50, 60}, {333, 207}, 51.00934350685176},
        caso_regua{"zoom_1_pan", {0.5, 0.25}, 1.0, {-9, 7}, {50, 60}, {333, 207}, 51.00934350685176},
        caso_regua{"zoom_3_7", {0.5, 0.25}, 3.7, {0, 0}, {50, 60}, {333, 207}, 13.786309055905882},
        caso_regua{"zoom_3_7_pan", {0.5, 0.25}, 3.7, {-40, -27}, {50, 60}, {333, 207}, 13.786309055905882},
        caso_regua{"zoom_8", {0.5, 0.25}, 8.0, {0, 0}, {50, 60}, {333, 207}, 6.37616793835647},
        caso_regua{"zoom_8_pan", {0.5, 0.25}, 8.0, {900, -650}, {333, 207}, {50, 60}, 6.37616793835647},
        caso_regua{"horizontal_usa_colunas", {0.5, 0.25}, 1.0, {0, 0}, {100, 200}, {300, 200}, 25.0},
        caso_regua{"vertical_usa_linhas", {0.5, 0.25}, 1.0, {0, 0}, {200, 100}, {200, 300}, 50.0},
        caso_regua{"sem_espacamento", {1.0, 1.0}, 1.0, {0, 0}, {100, 200}, {300, 200}, 100.0},
        caso_regua{"mesmo_ponto", {0.5, 0.25}, 2.0, {0, 0}, {150, 150}, {150, 150}, 0.0}),
    [](const auto& info) { return std::string(info.param.nome); });

// Without calibration the ruler counts image pixels: 200 window pixels at
// scale 2 are 100 of them.
TEST(vista, sem_calibracao_mede_pixels)
{
    vista v = renderizada(1.0);
    EXPECT_EQ(v.unidade(), unidade_medida::px);
    EXPECT_EQ(v.distancia(v.para_tela({100, 200}), v.para_tela({300, 200})), 100.0);
}

// The canvas changes size: the image point in the middle of the old window
// is in the middle of the new one, as far as the pan limits allow.
struct caso_redimensionar {
    const char* nome;
    double zoom;
    ponto pan;  // pointer motion before the resize
    int largura, altura;  // the new canvas
    ponto centro;  // image point expected in the middle afterwards
};

class vista_redimensionar : public testing::TestWithParam<caso_redimensionar> {};

TEST_P(vista_redimensionar, mantem_o_centro)
{
    const auto& c = GetParam();
    vista v = renderizada(c.zoom);
    arrastar(v, {200, 200}, {200 + c.pan.x, 200 + c.pan.y});
    const auto antes = v.centro_visto();
    ASSERT_TRUE(antes);
    EXPECT_TRUE(v.enquadrada_em(lado_canvas, lado_canvas));
    EXPECT_FALSE(v.enquadrada_em(c.largura, c.altura));
    v.aplicar(v.enquadrar(c.largura, c.altura, 200, 200), c.largura, c.altura);
    v.centralizar_em(*antes, c.largura, c.altura);
    EXPECT_TRUE(v.enquadrada_em(c.largura, c.altura));
    const auto depois = v.para_imagem({c.largura / 2.0, c.altura / 2.0});
    // The origin is whole window pixels: within one of them.
    EXPECT_NEAR(depois->x, c.centro.x, 1.0 / *v.escala_atual());
    EXPECT_NEAR(depois->y, c.centro.y, 1.0 / *v.escala_atual());
    EXPECT_EQ(v.zoom(), c.zoom);
}

INSTANTIATE_TEST_SUITE_P(
    tabela, vista_redimensionar,
    testing::Values(
        caso_redimensionar{"zoom_1_cresce", 1.0, {0, 0}, 1020, 820, {100, 100}},
        caso_redimensionar{"zoom_1_diminui", 1.0, {0, 0}, 220, 320, {100, 100}},
        // Drawn 1480 x 1480: 300 x 170 window pixels are 40.5 x 23 image pixels.
        caso_redimensionar{"zoom_3_7_com_pan_cresce", 3.7, {-300, -170}, 820, 620, {140.5, 123}},
        caso_redimensionar{"zoom_3_7_com_pan_diminui", 3.7, {-300, -170}, 320, 220, {140.5, 123}},
        // The top-left corner at 16 px per pixel, then 18.4: across, the old
        // centre (13.125) would pull the image's edge into the wider window,
        // so the view stops at the edge; down, it still fits.
        caso_redimensionar{"zoom_8_canto_fica_no_limite", 8.0, {5000, 5000}, 640, 480, {320 / 18.4, 13.125}}),
    [](const auto& info) { return std::string(info.param.nome); });

struct caso_mapa {
    const char* nome;
    int lw, lh;
    double zoom;
    ponto pan;
};

class vista_mapa : public testing::TestWithParam<caso_mapa> {};

TEST_P(vista_mapa, ida_e_volta)
{
    const auto& c = GetParam();
    vista v = renderizada(c.zoom, c.lw, c.lh);
    arrastar(v, {210, 210}, {210 + c.pan.x, 210 + c.pan.y});
    const retangulo r = *v.limites();
    const double escala = *v.escala_atual();

    // The drawn image's corners are the source's corners.
    const auto canto = v.para_imagem(v.para_visor({double(r.x), double(r.y)}));
    ASSERT_TRUE(canto);
    EXPECT_NEAR(canto->x, 0, 1e-12);
    EXPECT_NEAR(canto->y, 0, 1e-12);
    const auto oposto = v.para_imagem(v.para_visor({double(r.direita()), double(r.baixo())}));
    EXPECT_NEAR(oposto->x, r.largura / escala, 1e-9);
    EXPECT_NEAR(oposto->y, r.altura / escala, 1e-9);

    for (const ponto janela : {ponto{0, 0}, ponto{419.5, 0.25}, ponto{123.4, 321.9}, ponto{-50, 600}}) {
        const auto imagem = v.para_imagem(janela);
        ASSERT_TRUE(imagem);
        const auto volta = v.de_imagem(*imagem);
        ASSERT_TRUE(volta);
        EXPECT_NEAR(volta->x, janela.x, 1e-9);
        EXPECT_NEAR(volta->y, janela.y, 1e-9);
        const ponto tela = v.para_tela(janela);
        EXPECT_NEAR(v.para_visor(tela).x, janela.x, 1e-12);
        EXPECT_NEAR(v.para_visor(tela).y, janela.y, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(
    tabela, vista_mapa,
    testing::Values(caso_mapa{"zoom_1", 200, 200, 1.0, {0, 0}},
                    caso_mapa{"zoom_1_pan", 200, 200, 1.0, {6, -8}},
                    caso_mapa{"retangular_zoom_2_pan", 131, 97, 2.0, {-120, 45}},
                    caso_mapa{"zoom_3_7_pan", 200, 200, 3.7, {-300, -170}},
                    caso_mapa{"zoom_8_pan", 200, 200, 8.0, {250, 400}}),
    [](const auto& info) { return std::string(info.param.nome); });

struct caso_arrasto_janela {
    const char* nome;
    double largura, centro;
    ponto ate;  // the drag starts at (100, 100)
    double largura_esperada, centro_esperado;
};

class vista_arrasto_janela : public testing::TestWithParam<caso_arrasto_janela> {};

// From the window at the press, not compounded move by move; one unit of
// the values at least per pixel, and never narrower than 1.
TEST_P(vista_arrasto_janela, muda_largura_e_centro)
{
    const auto& c = GetParam();
    vista v;
    v.definir_janela(janela_exibicao{1, 0, c.centro, c.largura, false});
    v.marcar_janela({100, 100});
    v.arrastar_janela({150, 150});
    v.arrastar_janela(c.ate);
    EXPECT_DOUBLE_EQ(v.janela()->largura, c.largura_esperada);
    EXPECT_DOUBLE_EQ(v.janela()->centro, c.centro_esperado);
}

INSTANTIATE_TEST_SUITE_P(
    casos, vista_arrasto_janela,
    testing::Values(caso_arrasto_janela{"direita_e_abaixo", 400, 40, {164, 132}, 500, 90},
                    caso_arrasto_janela{"esquerda_e_acima", 2000, 300, {36, 68}, 1500, 50},
                    caso_arrasto_janela{"janela_estreita_um_por_pixel", 80, 40, {110, 95}, 90, 35},
                    caso_arrasto_janela{"nunca_abaixo_de_um", 80, 40, {0, 100}, 1, 40}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(vista, reset_volta_a_imagem_padrao)
{
    vista v;
    v.definir_janela(janela_exibicao{});
    v.arrastar_janela({5, 5});
    v.resetar();
    EXPECT_FALSE(v.janela());
    v.arrastar_janela({50, 50});  // no window, nothing to drag
    EXPECT_FALSE(v.janela());
}

} // namespace
} // namespace mirevo
