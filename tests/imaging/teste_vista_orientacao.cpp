// The view model with the picture turned or mirrored: the fit, the mapping
// between the window and the stored image, the ruler and the value under
// the pointer, for all eight forms, on a 420 x 420 canvas.

#include "apoio_imagens.h"
#include "apoio_transformacao.h"
#include "valor_sob_ponto.h"
#include "vista.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace mirevo {
namespace {

constexpr int lado_canvas = 420;

const char* const formas[] = {"", "R", "RR", "L", "H", "V", "RH", "LH"};

std::string nome_forma(const char* teclas)
{
    return *teclas ? std::string(teclas) : std::string("identidade");
}

// A view at `zoom`, turned by `teclas`, whose last render drew an lw x lh
// stored image, panned by `pan`.
vista renderizada(const char* teclas, double zoom, int lw, int lh, ponto pan = {})
{
    vista v;
    v.definir_zoom(zoom);
    for (const char* c = teclas; *c; ++c) {
        if (*c == 'R') v.girar(1);
        if (*c == 'L') v.girar(-1);
        if (*c == 'H') v.espelhar_h();
        if (*c == 'V') v.espelhar_v();
    }
    v.aplicar(v.enquadrar(lado_canvas, lado_canvas, lw, lh), lado_canvas, lado_canvas);
    v.marcar({210, 210});
    v.arrastar({210 + pan.x, 210 + pan.y}, lado_canvas, lado_canvas);
    return v;
}

class vista_orientada : public testing::TestWithParam<const char*> {};

// The keys act on the view's transform as on the transform itself.
TEST_P(vista_orientada, teclas_compoem_a_transformacao)
{
    const vista v = renderizada(GetParam(), 1, 10, 10);
    EXPECT_EQ(v.transformacao_atual(), teste::aplicar_teclas(GetParam()));
}

// A quarter turn fits the image's height across: 300 x 120 turned is drawn
// 160 x 400 at scale 400 / 300.
TEST_P(vista_orientada, enquadra_o_tamanho_exibido)
{
    const vista v = renderizada(GetParam(), 1, 300, 120);
    const bool trocados = v.transformacao_atual().eixos_trocados();
    EXPECT_EQ(*v.escala_atual(), 400.0 / 300);
    const retangulo r = *v.limites();
    EXPECT_EQ(r.largura, trocados ? 160 : 400);
    EXPECT_EQ(r.altura, trocados ? 400 : 160);
}

// Window to stored image and back, anywhere; the drawn image's corners are
// the stored image's corners, moved as the picture is.
TEST_P(vista_orientada, ida_e_volta)
{
    const vista v = renderizada(GetParam(), 2.0, 131, 97, {-120, 45});
    const transformacao t = teste::aplicar_teclas(GetParam());
    for (const ponto janela : {ponto{0, 0}, ponto{419.5, 0.25}, ponto{123.4, 321.9}, ponto{-50, 600}}) {
        const auto imagem = v.para_imagem(janela);
        ASSERT_TRUE(imagem);
        const auto volta = v.de_imagem(*imagem);
        ASSERT_TRUE(volta);
        EXPECT_NEAR(volta->x, janela.x, 1e-9);
        EXPECT_NEAR(volta->y, janela.y, 1e-9);
    }
    const retangulo r = *v.limites();
    const double escala = *v.escala_atual();
    const auto canto = v.para_imagem(v.para_visor({double(r.x), double(r.y)}));
    const auto [cx, cy] = t.para_imagem(0, 0, 131, 97);
    EXPECT_NEAR(canto->x, cx, 1e-9);
    EXPECT_NEAR(canto->y, cy, 1e-9);
    // The drawn size is truncated, so the far corner is not the image's own.
    const auto oposto = v.para_imagem(v.para_visor({double(r.direita()), double(r.baixo())}));
    const auto [ox, oy] = t.para_imagem(r.largura / escala, r.altura / escala, 131, 97);
    EXPECT_NEAR(oposto->x, ox, 1e-9);
    EXPECT_NEAR(oposto->y, oy, 1e-9);
}

// The same two image points measure the same millimetres turned or not,
// with rows 0.5 mm and columns 0.25 mm apart.
TEST_P(vista_orientada, regua_mede_os_mesmos_milimetros)
{
    const ponto a{12.5, 80.25}, b{117, 3.5};
    const auto medir = [&](const char* teclas) {
        vista v = renderizada(teclas, 3.7, 131, 97, {-40, 27});
        v.definir_calibracao({{0.5, 0.25}, unidade_medida::mm});
        return *v.distancia(v.para_tela(*v.de_imagem(a)), v.para_tela(*v.de_imagem(b)));
    };
    const double esperado = std::hypot((b.x - a.x) * 0.25, (b.y - a.y) * 0.5);
    EXPECT_NEAR(medir(""), esperado, 1e-9);
    EXPECT_NEAR(medir(GetParam()), esperado, 1e-9);
}

// The pointer over the centre of a stored pixel reads that pixel's sample.
TEST_P(vista_orientada, valor_sob_o_ponteiro_e_o_do_pixel_armazenado)
{
    conjunto_exame ds;
    ds.definir("Modality", "MR");
    const auto brutos = teste::matriz_de(std::vector<std::uint16_t>{0, 1, 2, 3, 10, 11, 12, 13},
                                         tipo_amostra::u16, 2, 4);
    vista v = renderizada(GetParam(), 1, 4, 2);
    v.definir_janela(janela_do_exame(ds, 40, 400));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const auto lido = valor_sob_ponto(v, *v.de_imagem({x + 0.5, y + 0.5}), brutos, ds);
            ASSERT_TRUE(lido);
            EXPECT_EQ(lido->valor, 10 * y + x);
        }
}

// A reset returns to the plain picture, centred.
TEST_P(vista_orientada, resetar_volta_a_identidade)
{
    vista v = renderizada(GetParam(), 3.7, 131, 97, {-40, 27});
    v.alternar_inversao();
    v.resetar();
    EXPECT_TRUE(v.transformacao_atual().identidade());
    EXPECT_FALSE(v.invertida());
    EXPECT_EQ(v.origem(), (deslocamento{0, 0}));
}

INSTANTIATE_TEST_SUITE_P(oito_formas, vista_orientada, testing::ValuesIn(formas),
                         [](const auto& info) { return nome_forma(info.param); });

// A turn or a mirror centres the image again; the inversion moves nothing.
TEST(vista_orientacao, girar_ou_espelhar_centraliza)
{
    for (const auto mudar : {+[](vista& v) { v.girar(1); }, +[](vista& v) { v.espelhar_h(); },
                             +[](vista& v) { v.espelhar_v(); }}) {
        vista v = renderizada("", 3.7, 131, 97, {-40, 27});
        ASSERT_NE(v.origem(), (deslocamento{0, 0}));
        mudar(v);
        EXPECT_EQ(v.origem(), (deslocamento{0, 0}));
    }
    vista v = renderizada("", 3.7, 131, 97, {-40, 27});
    const deslocamento antes = v.origem();
    v.alternar_inversao();
    EXPECT_EQ(v.origem(), antes);
    EXPECT_TRUE(v.pedido(v.enquadrar(lado_canvas, lado_canvas, 131, 97)).ajustes.invertida);
}

} // namespace
} // namespace mirevo
