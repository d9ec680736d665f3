/*
 * Compares what a renderizador draws, region by region, with the same rectangle cut from a whole
 * picture built step by step, and accepts no difference. The expected picture comes from
 * referencia, is turned or mirrored by transformar where the case asks for it, and is cut by
 * recorte_limitado. A renderer keeps work between calls, so the tests send many requests to one
 * instance to show that earlier requests don't leak into later ones. The closing tests cover
 * shapes that are refused and the thumbnail. Matrices take rows before columns, while pictures,
 * geometry and requests take width before height.
 */
#include "apoio_imagens.h"
#include "apoio_transformacao.h"
#include "geometria.h"
#include "nitidez.h"
#include "reamostragem.h"
#include "miniatura.h"
#include "renderizador.h"
#include "transformacao_imagem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace mirevo {
namespace {

using teste::matriz_sintetica;
using teste::recorte;

// The render done the plain way over the whole picture: normalise, adjust,
// truncate, sharpen, resample to the full size.
imagem8 referencia(const matriz_pixels& m, double brilho, double contraste, double nitidez, int largura, int altura)
{
    std::vector<double> valores(m.total_amostras());
    for (std::size_t i = 0; i < valores.size(); ++i) valores[i] = m.amostra(i);
    // Normalisation sees every sample of the picture at once, so a region is held to the grey
    // levels of the whole picture and not to levels of its own.
    const auto normalizados = normalizar_pixels(valores);
    imagem8 img(int(m.colunas), int(m.linhas), int(m.canais));
    // Contrast multiplies before brightness is added, and the cast drops the fraction after
    // clamping. With contrast 1.3 and brightness 12.5, a normalised 100 becomes 142.5 and is
    // stored as 142. Rounding here instead would break the exact comparisons.
    for (std::size_t i = 0; i < normalizados.size(); ++i)
        img.dados[i] = std::uint8_t(std::clamp(normalizados[i] * contraste + brilho, 0.0, 255.0));
    // Sharpness counts only as a whole number, so 2.9 sharpens like 2. It runs on the 8-bit source
    // before resampling, and swapping the two steps would give other pixels.
    aplicar_nitidez(img, int(nitidez));
    return reamostrar({img.dados.data(), img.passo(), 0, 0, img.canais},
                      calcular_coeficientes(img.largura, largura, filtro_lanczos3),
                      calcular_coeficientes(img.altura, altura, filtro_lanczos3), {0, 0, largura, altura});
}

// Clips the rectangle to the picture before cutting: {-10, -10, 30, 30} becomes {0, 0, 20, 20}.
// The renderer is thus expected to return a smaller picture for a request that hangs over an edge,
// without padding, and a 0 x 0 one when nothing overlaps.
imagem8 recorte_limitado(const imagem8& img, retangulo r)
{
    r = r.intersecao({0, 0, img.largura, img.altura});
    if (r.vazio()) return imagem8(0, 0, img.canais);
    return recorte(img, r.x, r.y, r.largura, r.altura);
}

// Corners, centre, overhangs, a single pixel, the last row and column, and one rectangle wholly
// outside. On a picture narrower than 200 the centred one starts at a negative x and is clipped
// too. In the last one x plus the width exceeds the int range once w is above 3, so clipping meets
// a right edge that an int can't hold.
std::vector<retangulo> regioes_de_teste(int w, int h)
{
    return {{0, 0, 50, 40},           {w - 37, h - 23, 37, 23},     {w / 2 - 100, h / 2 - 80, 200, 160},
            {-10, -10, 30, 30},       {w - 5, 3, 100, 10},          {w / 3, h / 3, 1, 1},
            {0, h - 1, w, 1},         {w - 1, 0, 1, h},             {w + 5, h + 5, 10, 10},
            {w - 3, h - 3, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}};
}

// (channels, zoom, sharpness)
class render_por_regiao : public testing::TestWithParam<std::tuple<int, double, double>> {};

TEST_P(render_por_regiao, regiao_igual_ao_recorte_da_imagem_inteira)
{
    const auto [canais, zoom, nitidez] = GetParam();
    const matriz_pixels m = matriz_sintetica(200, 300, canais);
    renderizador r(std::make_shared<const pixels_normalizados>(m));
    // The matrix above has 200 rows and 300 columns; the geometry takes the same numbers as width
    // 300 and height 200.
    const auto g = calcular_geometria(220, 170, 300, 200, zoom);
    const pedido_render pedido{{12.5, 1.3, nitidez}, g.largura, g.altura};
    const imagem8 esperado = referencia(m, 12.5, 1.3, nitidez, g.largura, g.altura);
    // The same renderer answers each rectangle in turn, so later ones may be served partly from
    // work kept for earlier ones. The full picture is asked for last, after all that.
    for (const retangulo& q : regioes_de_teste(g.largura, g.altura))
        EXPECT_EQ(r.regiao(pedido, q.x, q.y, q.largura, q.altura), recorte_limitado(esperado, q))
            << q.x << "," << q.y << " " << q.largura << "x" << q.altura;
    EXPECT_EQ(r.completa(pedido), esperado);
}

INSTANTIATE_TEST_SUITE_P(
    casos, render_por_regiao,
    testing::Combine(testing::Values(1, 3), testing::Values(1.0, 2.345, 8.0), testing::Values(0.0, 1.0, 5.0)),
    [](const auto& info) {
        // Test names allow only letters, digits and underscores, so the zoom is multiplied by 1000
        // to lose its decimal point: 1.0 gives zoom1000.
        const auto& p = info.param;
        return std::string(std::get<0>(p) == 1 ? "cinza" : "rgb") + "_zoom"
             + std::to_string(int(std::get<1>(p) * 1000)) + "_nitidez" + std::to_string(int(std::get<2>(p)));
    });

// (keys of the turn and mirror, channels, sharpness)
class render_transformado : public testing::TestWithParam<std::tuple<const char*, int, double>> {};

// A turned or mirrored request is the unturned picture with its pixels
// moved, and any rectangle of it, light or not, is cut from that.
TEST_P(render_transformado, regiao_igual_ao_recorte_da_imagem_movida)
{
    const auto [teclas, canais, nitidez] = GetParam();
    const matriz_pixels m = matriz_sintetica(90, 130, canais);
    renderizador r(std::make_shared<const pixels_normalizados>(m));
    const auto g = calcular_geometria(220, 170, 130, 90, 2.345);
    const transformacao t = teste::aplicar_teclas(teclas);
    // The move comes after resampling, so a quarter turn must give exactly the unturned pixels in
    // new places. Resampling an already turned source could round differently.
    const imagem8 esperado = transformar(referencia(m, 12.5, 1.3, nitidez, g.largura, g.altura), t);
    // The request carries the size as displayed, which for a quarter turn has width and height
    // exchanged relative to g.
    pedido_render pedido{{12.5, 1.3, nitidez}, esperado.largura, esperado.altura};
    pedido.ajustes.transformacao = t;
    EXPECT_EQ(t.tamanho_exibido(g.largura, g.altura), std::pair(esperado.largura, esperado.altura));
    for (const retangulo& q : regioes_de_teste(esperado.largura, esperado.altura)) {
        const imagem8 parte = recorte_limitado(esperado, q);
        EXPECT_EQ(r.regiao(pedido, q.x, q.y, q.largura, q.altura), parte)
            << q.x << "," << q.y << " " << q.largura << "x" << q.altura;
        // The largest possible limit leaves no ground for a refusal, and an empty result would not
        // equal parte, so a refusal here fails the test.
        EXPECT_EQ(r.regiao_leve(pedido, q.x, q.y, q.largura, q.altura, std::numeric_limits<std::size_t>::max()),
                  parte);
    }
    EXPECT_EQ(r.completa(pedido), esperado);
}

// Four turns, each with and without a mirror, are all the ways to lay a rectangle on its own axes.
// With two channel counts and two sharpness values this makes 32 cases.
INSTANTIATE_TEST_SUITE_P(
    oito_formas, render_transformado,
    testing::Combine(testing::Values("", "R", "RR", "L", "H", "V", "RH", "LH"), testing::Values(1, 3),
                     testing::Values(0.0, 2.0)),
    [](const auto& info) {
        const auto& p = info.param;
        const std::string teclas = std::get<0>(p);
        // The empty key string needs a name of its own, or its tests would start with a bare
        // underscore.
        return (teclas.empty() ? std::string("identidade") : teclas) + (std::get<1>(p) == 1 ? "_cinza" : "_rgb")
             + "_nitidez" + std::to_string(int(std::get<2>(p)));
    });

// A turn keeps the adjusted and sharpened source: only the resampling and
// the move are done again.
TEST(render_transformado, girar_reaproveita_a_fonte_ajustada)
{
    const matriz_pixels m = matriz_sintetica(120, 90, 1);
    renderizador r(std::make_shared<const pixels_normalizados>(m));
    pedido_render pedido{{10, 1.3, 2}, 180, 240};
    // This full render must come first: it leaves the adjusted and sharpened source behind for the
    // turned request to use.
    const imagem8 reto = r.completa(pedido);
    pedido.ajustes.transformacao = transformacao{}.girada(1);
    // A quarter turn exchanges the sides, so the 180 x 240 request becomes 240 x 180.
    std::swap(pedido.largura, pedido.altura);
    // Nothing is left to adjust or sharpen, so the whole picture is light.
    const auto girada = r.regiao_leve(pedido, 0, 0, pedido.largura, pedido.altura, 240 * 180 * 2);
    ASSERT_TRUE(girada);
    EXPECT_EQ(*girada, transformar(reto, pedido.ajustes.transformacao));
}

struct passo_controles {
    const char* nome;
    double brilho, contraste, nitidez, zoom;
};

// One renderer walks through every kind of change; after each the visible
// part must equal a render from scratch with the same settings.
TEST(render_por_regiao, caches_acompanham_cada_controle)
{
    const matriz_pixels m = matriz_sintetica(180, 150, 1);
    renderizador r(std::make_shared<const pixels_normalizados>(m));
    // The order matters, as each step is judged against what the previous one left in the
    // renderer. Sharpness going from 2 to 2.9 must change nothing, since both truncate to 2, and
    // reset returns to the opening settings to expose anything stale.
    const passo_controles passos[] = {
        {"inicio", 0, 1, 0, 1},      {"brilho", 30, 1, 0, 1},        {"contraste", 30, 2.5, 0, 1},
        {"nitidez", 30, 2.5, 3.7, 1}, {"zoom", 30, 2.5, 3.7, 4.2},    {"nitidez_zero", 30, 2.5, 0, 4.2},
        {"brilho_e_nitidez", -40, 2.5, 2, 4.2}, {"mesma_nitidez_inteira", -40, 2.5, 2.9, 4.2},
        {"contraste_so", -40, 0.5, 2.9, 4.2},  {"reset", 0, 1, 0, 1}};
    for (const auto& p : passos) {
        const auto g = calcular_geometria(300, 250, 150, 180, p.zoom);
        const pedido_render pedido{{p.brilho, p.contraste, p.nitidez}, g.largura, g.altura};
        const imagem8 esperado = referencia(m, p.brilho, p.contraste, p.nitidez, g.largura, g.altura);
        // Centred on the picture. When the picture is narrower than 280 or lower than 230 the view
        // starts at a negative coordinate, and both sides clip it.
        const retangulo vista{g.largura / 2 - 140, g.altura / 2 - 115, 280, 230};
        EXPECT_EQ(r.regiao(pedido, vista.x, vista.y, vista.largura, vista.altura), recorte_limitado(esperado, vista))
            << p.nome;
        // Asks for the corner after the centre with the same settings. At high zoom the two lie
        // apart, so blocks not yet brought up to date would show here.
        EXPECT_EQ(r.regiao(pedido, 0, 0, 40, 40), recorte_limitado(esperado, {0, 0, 40, 40})) << p.nome;
    }
}

// Panning reuses the blocks already adjusted and sharpened and computes the
// rest, margins included.
TEST(render_por_regiao, arrastar_a_vista_reaproveita_blocos)
{
    const matriz_pixels m = matriz_sintetica(300, 280, 3);
    renderizador r(std::make_shared<const pixels_normalizados>(m));
    const auto g = calcular_geometria(200, 150, 280, 300, 3.3);
    const pedido_render pedido{{-5, 1.8, 3}, g.largura, g.altura};
    const imagem8 esperado = referencia(m, -5, 1.8, 3, g.largura, g.altura);
    for (int passo = 0; passo < 12; ++passo) {
        // The remainder wraps the view round and keeps it inside the picture, which must be larger
        // than 150 x 120. Between wraps a step moves 67 across and 101 down, less than the view's
        // size, so neighbouring views share an 83 x 19 area and the rest is new.
        const retangulo vista{passo * 67 % (g.largura - 150), passo * 101 % (g.altura - 120), 150, 120};
        EXPECT_EQ(r.regiao(pedido, vista.x, vista.y, vista.largura, vista.altura), recorte_limitado(esperado, vista))
            << passo;
    }
}

// Two requests of different sizes, used in turn, keep both sizes' tables and
// give the pictures a renderer of their own would.
TEST(render_por_regiao, pedidos_alternados_guardam_as_tabelas)
{
    const matriz_pixels m = matriz_sintetica(120, 90, 1);
    const renderizador r(std::make_shared<const pixels_normalizados>(m));
    const pedido_render logico{{10, 1.3, 1}, 200, 260};
    // Brightness differs as well as size, so each change of request also needs a differently
    // adjusted source.
    const pedido_render dispositivo{{20, 1.3, 1}, 400, 520};
    for (int vez = 0; vez < 3; ++vez)
        for (const pedido_render& p : {logico, dispositivo}) {
            const imagem8 esperado = referencia(m, p.ajustes.brilho, p.ajustes.contraste, p.ajustes.nitidez, p.largura, p.altura);
            EXPECT_EQ(r.regiao(p, 30, 40, 100, 90), recorte_limitado(esperado, {30, 40, 100, 90})) << vez;
        }
    // Two sizes with one table per axis make four. Six requests were served, so a renderer that
    // kept only the latest size would have counted twelve.
    EXPECT_EQ(r.tabelas_calculadas(), 4u);
}

// trecho is a piece of the expected message, so the rest of the wording can change without
// breaking the test.
struct caso_recusa {
    const char* nome;
    matriz_pixels brutos;
    const char* trecho;
};

class render_recusa : public testing::TestWithParam<caso_recusa> {};

TEST_P(render_recusa, forma_que_nao_se_exibe)
{
    // Built outside the try block: normalising these shapes must succeed, and the refusal has to
    // come from the renderer's constructor.
    const auto px = std::make_shared<const pixels_normalizados>(GetParam().brutos);
    try {
        renderizador r(px);
        // FAIL returns from the test, so the thumbnail check below runs only after the constructor
        // has refused.
        FAIL() << "aceitou";
    } catch (const erro_exibicao& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().trecho), std::string::npos) << e.what();
    }
    EXPECT_THROW(miniatura(*px), erro_exibicao);
}

INSTANTIATE_TEST_SUITE_P(
    formas, render_recusa,
    testing::Values(
        caso_recusa{"dois_canais", teste::matriz_de<std::uint8_t>(std::vector<std::uint8_t>(8), tipo_amostra::u8, 2, 2, 2),
                    "2 amostras por pixel"},
        caso_recusa{"vazia", teste::matriz_de<std::uint8_t>({}, tipo_amostra::u8, 0, 0), "não tem pixels"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(miniatura, estica_para_250_sem_ajustes)
{
    // 256 rows by 512 columns. Both sides end at 250, so the proportions aren't kept: the width
    // shrinks about 2.05 times and the height about 1.02.
    const matriz_pixels m = matriz_sintetica(256, 512, 1);
    const imagem8 mini = miniatura(pixels_normalizados(m));
    ASSERT_EQ(mini.largura, 250);
    ASSERT_EQ(mini.altura, 250);
    EXPECT_EQ(mini.canais, 1);
    imagem8 plana(512, 256, 1);
    const pixels_normalizados px(m);
    // The expected source is converted straight from the normalised values, with no brightness,
    // contrast or sharpness. The resampling then uses the bicubic filter, not the Lanczos one of
    // the main render.
    for (std::size_t i = 0; i < plana.dados.size(); ++i) plana.dados[i] = para_8_bits(px.valor(i));
    EXPECT_EQ(mini, reamostrar({plana.dados.data(), plana.passo(), 0, 0, 1},
                               calcular_coeficientes(512, 250, filtro_bicubico),
                               calcular_coeficientes(256, 250, filtro_bicubico), {0, 0, 250, 250}));
}

// With every sample at 1234 there is no range to stretch, and the result must be 0 throughout
// instead of the outcome of a division by zero.
TEST(miniatura, imagem_uniforme_fica_preta)
{
    const auto m = teste::matriz_de<std::uint16_t>(std::vector<std::uint16_t>(40 * 30 * 3, 1234), tipo_amostra::u16,
                                                   30, 40, 3);
    const imagem8 mini = miniatura(pixels_normalizados(m));
    EXPECT_EQ(mini.canais, 3);
    EXPECT_EQ(mini.dados, std::vector<std::uint8_t>(250 * 250 * 3, 0));
}

} // namespace
} // namespace mirevo
