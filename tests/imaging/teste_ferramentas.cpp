// The measuring tools without widgets: what the ruler draws and measures for
// a sequence of right-button events, the angle, Cobb and region tools the
// same way, and the box that routes them.

#include "apoio_imagens.h"
#include "exame.h"
#include "ferramenta_roi.h"
#include "caixa_ferramentas.h"
#include "regua.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirevo {
namespace {

// A 200 x 200 exam on a 420 x 420 canvas: scale 2, rows 0.5 mm apart and
// columns 0.25 mm.
struct exame_na_vista {
    vista v;
    pixels_normalizados pixels;
    conjunto_exame ds;

    // `quartos`: quarter turns clockwise of the picture on show.
    explicit exame_na_vista(bool renderizada = true, matriz_pixels brutos = teste::matriz_sintetica(200, 200, 1),
                            conjunto_exame exame = {}, int quartos = 0)
        : pixels(std::move(brutos)), ds(std::move(exame))
    {
        // Set on the view directly, not read from `ds`. The two are separate: a region case with
        // no elements reports px² although this view is calibrated in millimetres, so region cases
        // that expect mm² must put the spacing in the exam as well.
        v.definir_calibracao({{0.5, 0.25}, unidade_medida::mm});
        v.girar(quartos);
        // The fit leaves 20 canvas pixels free in each direction: (420 - 20) / 200 = 2. The
        // picture is then 400 wide and centred, so it starts at canvas 10, and canvas x becomes
        // image column (x - 10) / 2. Skipping this step leaves a view without a scale, which is
        // what the cases without a render need.
        if (renderizada) v.aplicar(v.enquadrar(420, 420, 200, 200), 420, 420);
    }
    contexto_medida contexto() const { return {v, pixels, ds}; }
};

// One step of a scripted gesture. `renderizar` has no position, so its `p` keeps the default and
// is not read.
struct evento {
    enum tipo { pressionar, mover, soltar, renderizar } o_que;
    ponto p{};
};

// Replays the script in order on a single tool, so what one drag leaves behind is there for the
// next. The tool is not reset at the start or the end: the caller inspects whatever state the last
// event left.
void aplicar(ferramenta& f, const std::vector<evento>& eventos, const exame_na_vista& e)
{
    for (const auto& ev : eventos) {
        switch (ev.o_que) {
        case evento::pressionar: f.iniciar(ev.p, e.contexto()); break;
        case evento::mover: f.mover(ev.p, e.contexto()); break;
        case evento::soltar: f.finalizar(ev.p, e.contexto()); break;
        // A render is played only as the clearing it causes in the tool. The view keeps its scale,
        // so a drag that goes on after it is still measured at 2 canvas pixels per image pixel.
        case evento::renderizar: f.limpar(); break;
        }
    }
}

// The tool the box lists under `chave`.
std::unique_ptr<ferramenta> criar_ferramenta(std::string_view chave)
{
    for (const auto& entrada : ferramentas_disponiveis())
        if (entrada.chave == chave) return entrada.criar();
    // An unknown key gives null, so the tests assert on the result before they dereference it.
    return nullptr;
}

// A script and the whole drawing it must leave: lines first, then labels with their positions.
// `em_andamento` comes last with a default, so only the rows that stop in the middle of a drag
// have to write it.
struct caso_regua {
    const char* nome;
    bool renderizada;
    std::vector<evento> eventos;
    desenho esperado;
    bool em_andamento = false;
};

class regua_eventos : public testing::TestWithParam<caso_regua> {};

TEST_P(regua_eventos, desenha_e_mede)
{
    const auto& c = GetParam();
    exame_na_vista e(c.renderizada);
    regua r;
    aplicar(r, c.eventos, e);
    EXPECT_EQ(r.desenho_atual(), c.esperado);
    // Checked apart from the drawing, because a line without a label is ambiguous: it is what an
    // unfinished drag shows and also what a finished one shows when there is no scale.
    EXPECT_EQ(r.em_andamento(), c.em_andamento);
}

using e = evento;

INSTANTIATE_TEST_SUITE_P(
    tabela, regua_eventos,
    testing::Values(
        // 200 canvas pixels across are 100 image pixels of 0.25 mm.
        caso_regua{"horizontal",
                   true,
                   {{e::pressionar, {100, 200}}, {e::mover, {300, 200}}, {e::soltar, {300, 200}}},
                   {{{{100, 200}, {300, 200}}}, {{{300, 215}, "25.00 mm"}}}},
        // The release point does not move the line.
        caso_regua{"linha_fica_no_ultimo_movimento",
                   true,
                   {{e::pressionar, {200, 100}}, {e::mover, {200, 300}}, {e::soltar, {200, 320}}},
                   {{{{200, 100}, {200, 300}}}, {{{200, 335}, "55.00 mm"}}}},
        caso_regua{"mesmo_ponto",
                   true,
                   {{e::pressionar, {150, 150}}, {e::soltar, {150, 150}}},
                   {{{{150, 150}, {150, 150}}}, {{{150, 165}, "0.00 mm"}}}},
        caso_regua{"em_andamento",
                   true,
                   {{e::pressionar, {10, 20}}, {e::mover, {30, 40}}},
                   {{{{10, 20}, {30, 40}}}, {}},
                   true},
        // The render removes the line; the release still measures.
        caso_regua{"render_durante_a_medida",
                   true,
                   {{e::pressionar, {100, 100}}, {e::mover, {200, 100}}, {e::renderizar}, {e::mover, {220, 100}},
                    {e::soltar, {220, 100}}},
                   {{}, {{{220, 115}, "15.00 mm"}}}},
        caso_regua{"render_apaga_tudo",
                   true,
                   {{e::pressionar, {1, 1}}, {e::soltar, {5, 1}}, {e::pressionar, {1, 9}}, {e::soltar, {5, 9}},
                    {e::renderizar}},
                   {}},
        // No render, no scale: the line stays and nothing is written.
        caso_regua{"sem_render",
                   false,
                   {{e::pressionar, {100, 200}}, {e::mover, {300, 200}}, {e::soltar, {300, 200}}},
                   {{{{100, 200}, {300, 200}}}, {}}},
        caso_regua{"ociosa_ignora_movimento_e_soltura",
                   true,
                   {{e::mover, {30, 40}}, {e::soltar, {30, 40}}},
                   {}},
        // A second press without a release keeps the first line.
        caso_regua{"segunda_pressao",
                   true,
                   {{e::pressionar, {0, 0}}, {e::mover, {8, 0}}, {e::pressionar, {0, 4}}, {e::soltar, {0, 4}}},
                   {{{{0, 0}, {8, 0}}, {{0, 4}, {0, 4}}}, {{{0, 19}, "0.00 mm"}}}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The angle and Cobb tools, by their keys in the box. The exam's rows are
// 0.5 mm apart and its columns 0.25 mm: a canvas diagonal is not at 45°.
struct caso_dois_tracos {
    // Like the ruler's case, plus the key of the tool to create, so that the angle and Cobb tools
    // share one test body and one table. Both need two drags before they write a label.
    const char* nome;
    const char* chave;
    bool renderizada;
    std::vector<evento> eventos;
    desenho esperado;
    bool em_andamento = false;
};

class dois_tracos_eventos : public testing::TestWithParam<caso_dois_tracos> {};

TEST_P(dois_tracos_eventos, desenha_e_mede)
{
    const auto& c = GetParam();
    exame_na_vista e(c.renderizada);
    const auto f = criar_ferramenta(c.chave);
    // A fatal assertion, since the lines below dereference the pointer: a mistyped key ends this
    // case instead of crashing the whole run.
    ASSERT_NE(f, nullptr);
    aplicar(*f, c.eventos, e);
    EXPECT_EQ(f->desenho_atual(), c.esperado);
    EXPECT_EQ(f->em_andamento(), c.em_andamento);
}

// The first arm, from the vertex (100, 100) to (200, 100).
const std::vector<evento> primeiro_braco{{e::pressionar, {100, 100}}, {e::mover, {150, 100}}, {e::soltar, {200, 100}}};

std::vector<evento> com_primeiro_braco(std::vector<evento> depois)
{
    // Works on a copy, so the shared first arm stays the same for every row that extends it. That
    // arm is moved to (150, 100) but released at (200, 100), and the rows expect it to end at the
    // release, unlike the ruler's line.
    std::vector<evento> todos = primeiro_braco;
    todos.insert(todos.end(), depois.begin(), depois.end());
    return todos;
}

// The angle's label stands 15 above the vertex: (100, 100) gives (100, 85). Cobb's stands halfway
// between the midpoints of its two lines: (200, 100) and (200, 250) give (200, 175). What a render
// discards depends on the moment. Between drags it drops the waiting first arm, so the next drag
// starts a new angle. During the second drag it only hides the arms: the tool stays in progress,
// and the release draws both again and measures them.
INSTANTIATE_TEST_SUITE_P(
    tabela, dois_tracos_eventos,
    testing::Values(
        caso_dois_tracos{"angulo_primeiro_braco_espera", "angulo", true, primeiro_braco,
                         {{{{100, 100}, {200, 100}}}, {}}},
        // Wherever the second drag is pressed, its arm leaves the vertex.
        caso_dois_tracos{"angulo_segundo_braco_segue_o_ponteiro", "angulo", true,
                         com_primeiro_braco({{e::pressionar, {300, 300}}, {e::mover, {100, 180}}}),
                         {{{{100, 100}, {200, 100}}, {{100, 100}, {100, 180}}}, {}},
                         true},
        caso_dois_tracos{"angulo_reto", "angulo", true,
                         com_primeiro_braco({{e::pressionar, {120, 120}}, {e::mover, {100, 150}},
                                             {e::soltar, {100, 200}}}),
                         {{{{100, 100}, {200, 100}}, {{100, 100}, {100, 200}}}, {{{100, 85}, "90.0°"}}}},
        // 100 canvas pixels are 12.5 mm across and 25 mm down: atan(2), not 45°.
        caso_dois_tracos{"angulo_com_pixels_nao_quadrados", "angulo", true,
                         com_primeiro_braco({{e::pressionar, {100, 100}}, {e::soltar, {200, 200}}}),
                         {{{{100, 100}, {200, 100}}, {{100, 100}, {200, 200}}}, {{{100, 85}, "63.4°"}}}},
        caso_dois_tracos{"angulo_terceiro_arrasto_comeca_outro", "angulo", true,
                         com_primeiro_braco({{e::pressionar, {0, 0}}, {e::soltar, {100, 200}},
                                             {e::pressionar, {300, 300}}, {e::soltar, {350, 300}}}),
                         {{{{100, 100}, {200, 100}}, {{100, 100}, {100, 200}}, {{300, 300}, {350, 300}}},
                          {{{100, 85}, "90.0°"}}}},
        // The render's new scale makes the waiting arm's canvas points stale.
        caso_dois_tracos{"angulo_render_descarta_o_braco_em_espera", "angulo", true,
                         com_primeiro_braco({{e::renderizar}, {e::pressionar, {10, 10}}, {e::soltar, {20, 10}}}),
                         {{{{10, 10}, {20, 10}}}, {}}},
        // A render during the drag hides it; the release still measures.
        caso_dois_tracos{"angulo_render_durante_o_segundo_arrasto", "angulo", true,
                         com_primeiro_braco({{e::pressionar, {0, 0}}, {e::mover, {50, 50}}, {e::renderizar}}),
                         {},
                         true},
        caso_dois_tracos{"angulo_render_durante_o_segundo_arrasto_mede_na_soltura", "angulo", true,
                         com_primeiro_braco({{e::pressionar, {0, 0}}, {e::renderizar}, {e::soltar, {100, 200}}}),
                         {{{{100, 100}, {200, 100}}, {{100, 100}, {100, 200}}}, {{{100, 85}, "90.0°"}}}},
        caso_dois_tracos{"angulo_sem_render_nao_mede", "angulo", false,
                         com_primeiro_braco({{e::pressionar, {0, 0}}, {e::soltar, {100, 200}}}),
                         {{{{100, 100}, {200, 100}}, {{100, 100}, {100, 200}}}, {}}},
        caso_dois_tracos{"angulo_ocioso_ignora_movimento_e_soltura", "angulo", true,
                         {{e::mover, {30, 40}}, {e::soltar, {30, 40}}},
                         {}},
        // 200 across and 100 down are 25 mm each way: 45°, not atan(1/2).
        caso_dois_tracos{"cobb_com_pixels_nao_quadrados", "cobb", true,
                         {{e::pressionar, {100, 100}}, {e::soltar, {300, 100}}, {e::pressionar, {100, 200}},
                          {e::mover, {200, 250}}, {e::soltar, {300, 300}}},
                         {{{{100, 100}, {300, 100}}, {{100, 200}, {300, 300}}}, {{{200, 175}, "45.0°"}}}},
        // Drawn the other way round, a line makes the same angle.
        caso_dois_tracos{"cobb_sentido_das_linhas_nao_importa", "cobb", true,
                         {{e::pressionar, {300, 100}}, {e::soltar, {100, 100}}, {e::pressionar, {300, 300}},
                          {e::soltar, {100, 200}}},
                         {{{{300, 100}, {100, 100}}, {{300, 300}, {100, 200}}}, {{{200, 175}, "45.0°"}}}},
        caso_dois_tracos{"cobb_perpendiculares", "cobb", true,
                         {{e::pressionar, {100, 100}}, {e::soltar, {300, 100}}, {e::pressionar, {400, 50}},
                          {e::soltar, {400, 150}}},
                         {{{{100, 100}, {300, 100}}, {{400, 50}, {400, 150}}}, {{{300, 100}, "90.0°"}}}},
        caso_dois_tracos{"cobb_segunda_linha_em_andamento", "cobb", true,
                         {{e::pressionar, {100, 100}}, {e::soltar, {300, 100}}, {e::pressionar, {100, 200}},
                          {e::mover, {150, 220}}},
                         {{{{100, 100}, {300, 100}}, {{100, 200}, {150, 220}}}, {}},
                         true},
        caso_dois_tracos{"cobb_render_apaga_tudo", "cobb", true,
                         {{e::pressionar, {100, 100}}, {e::soltar, {300, 100}}, {e::pressionar, {400, 50}},
                          {e::soltar, {400, 150}}, {e::pressionar, {1, 1}}, {e::soltar, {9, 1}}, {e::renderizar}},
                         {}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The region tools on a 200 x 200 frame whose samples are their column
// (0 to 199); its pixels are 0.5 x 0.25 mm unless the case's data say none.
matriz_pixels colunas_200()
{
    // Samples are stored row by row, so the remainder by the width is the column. Columns 0 to 9
    // have mean 4.5 and deviation √8.25, about 2.9, the figures the table expects before any
    // rescale.
    std::vector<std::uint16_t> v(200 * 200);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::uint16_t(i % 200);
    return teste::matriz_de(v, tipo_amostra::u16, 200, 200);
}

// Samples that are their row (0 to 199).
matriz_pixels linhas_200()
{
    std::vector<std::uint16_t> v(200 * 200);
    // Whole division by the width gives the row. The turned case needs this frame: the picture's
    // top left then shows rows 190 to 199 but still columns 0 to 9, so a frame of columns would
    // give the same mean turned or not.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::uint16_t(i / 200);
    return teste::matriz_de(v, tipo_amostra::u16, 200, 200);
}

// Every pixel red 120, green 80, blue 33.
matriz_pixels cor_200()
{
    // The three channels are interleaved, hence the steps of three. The expected deviation and
    // extremes cover all channels together: 120, 80 and 33 have mean 77.67 and deviation 35.6,
    // with minimum 33 and maximum 120.
    std::vector<std::uint8_t> v(200 * 200 * 3);
    for (std::size_t i = 0; i < v.size(); i += 3) {
        v[i] = 120;
        v[i + 1] = 80;
        v[i + 2] = 33;
    }
    return teste::matriz_de(v, tipo_amostra::u8, 200, 200, 3);
}

// Keys not listed stay absent. An empty list therefore gives an exam with no spacing, modality or
// rescale, and its areas come out in px².
conjunto_exame exame_de(const std::vector<std::pair<std::string, std::string>>& elementos)
{
    conjunto_exame ds;
    for (const auto& [chave, valor] : elementos) ds.definir(chave, valor);
    return ds;
}

const std::pair<std::string, std::string> espacamento{"PixelSpacing", "0.5\\0.25"};

// `pixels` is a function, not a frame, so each frame of 40000 pixels is built only when its case
// runs and the table stays small. `quartos` follows `em_andamento`, so a row that turns the
// picture must write both.
struct caso_roi {
    const char* nome;
    const char* chave;
    matriz_pixels (*pixels)();
    std::vector<std::pair<std::string, std::string>> elementos;
    bool renderizada;
    std::vector<evento> eventos;
    desenho esperado;
    bool em_andamento = false;
    int quartos = 0;
};

class roi_eventos : public testing::TestWithParam<caso_roi> {};

TEST_P(roi_eventos, desenha_e_mede)
{
    const auto& c = GetParam();
    // The frame, the exam and the turn all have to be settled here: the constructor turns the view
    // before fitting it, and the events then read that finished view.
    exame_na_vista e(c.renderizada, c.pixels(), exame_de(c.elementos), c.quartos);
    const auto f = criar_ferramenta(c.chave);
    ASSERT_NE(f, nullptr);
    aplicar(*f, c.eventos, e);
    EXPECT_EQ(f->desenho_atual(), c.esperado);
    EXPECT_EQ(f->em_andamento(), c.em_andamento);
}

// The canvas square (10, 10)-(30, 30) is the image's pixels 0 to 9 both ways.
const std::vector<evento> quadrado{{e::pressionar, {30, 30}}, {e::mover, {20, 20}}, {e::soltar, {10, 10}}};
// The outline starts at the press, runs horizontally first and returns to its start. The corners
// are not sorted, so a drag from bottom right to top left keeps that order, and the comparison
// depends on it.
const std::vector<traco_linha> contorno_quadrado{
    {{30, 30}, {10, 30}}, {{10, 30}, {10, 10}}, {{10, 10}, {30, 10}}, {{30, 10}, {30, 30}}};

// Expected labels, one per text line. They are placed at x 20, the middle of the square, with the
// first at 45, which is 15 below its bottom edge at 30; each further line is 16 lower: 45, 61, 77,
// 93.
std::vector<rotulo> abaixo_do_quadrado(std::vector<std::string> linhas)
{
    std::vector<rotulo> r;
    for (std::size_t i = 0; i < linhas.size(); ++i) r.push_back({{20, 45 + 16.0 * double(i)}, linhas[i]});
    return r;
}

// The rectangle's outline is four lines, while the ellipse goes in the drawing's third list as its
// two drag corners, unsorted. A rescale applies to the figures: slope 2 and intercept 1 turn
// columns 0 to 9 into 1 to 19, mean 10.0 and deviation 5.7. HU is added to the mean alone. The
// picture starts at canvas 10, so drags within 0 to 6 miss it and leave an outline without text.
// After a render in mid-drag the release restores the outline, which the ruler does not do with
// its line.
INSTANTIATE_TEST_SUITE_P(
    tabela, roi_eventos,
    testing::Values(
        caso_roi{"retangulo_tc_em_hu", "roi_retangular", colunas_200,
                 {espacamento, {"Modality", "CT"}, {"RescaleSlope", "1"}, {"RescaleIntercept", "-1024"}}, true,
                 quadrado,
                 {contorno_quadrado,
                  abaixo_do_quadrado({"Média -1019.5 HU", "DP 2.9", "Mín -1024 · Máx -1015", "Área 12.5 mm²"})}},
        // A rescale outside a CT gives values, not Hounsfield units.
        caso_roi{"retangulo_sem_tc_sem_hu", "roi_retangular", colunas_200,
                 {espacamento, {"Modality", "MR"}, {"RescaleSlope", "2"}, {"RescaleIntercept", "1"}}, true, quadrado,
                 {contorno_quadrado,
                  abaixo_do_quadrado({"Média 10.0", "DP 5.7", "Mín 1 · Máx 19", "Área 12.5 mm²"})}},
        // 80 pixel centres fall inside the ellipse.
        caso_roi{"elipse_sem_calibracao", "roi_eliptica", colunas_200, {}, true, quadrado,
                 {{}, abaixo_do_quadrado({"Média 4.5", "DP 2.5", "Mín 0 · Máx 9", "Área 80.0 px²"}),
                  {{{30, 30}, {10, 10}}}}},
        // Turned clockwise, the picture's top left corner shows the image's
        // bottom left one: rows 190 to 199.
        caso_roi{"imagem_girada", "roi_retangular", linhas_200, {}, true, quadrado,
                 {contorno_quadrado,
                  abaixo_do_quadrado({"Média 194.5", "DP 2.9", "Mín 190 · Máx 199", "Área 100.0 px²"})},
                 false,
                 1},
        caso_roi{"cor_tres_medias", "roi_retangular", cor_200, {espacamento}, true, quadrado,
                 {contorno_quadrado,
                  abaixo_do_quadrado({"R 120.0 · G 80.0 · B 33.0", "DP 35.6", "Mín 33 · Máx 120", "Área 12.5 mm²"})}},
        caso_roi{"em_andamento", "roi_eliptica", colunas_200, {}, true,
                 {{e::pressionar, {10, 10}}, {e::mover, {50, 40}}},
                 {{}, {}, {{{10, 10}, {50, 40}}}},
                 true},
        // Outside the image the outline stays with nothing to say.
        caso_roi{"fora_da_imagem", "roi_retangular", colunas_200, {}, true,
                 {{e::pressionar, {0, 0}}, {e::soltar, {6, 6}}},
                 {{{{0, 0}, {6, 0}}, {{6, 0}, {6, 6}}, {{6, 6}, {0, 6}}, {{0, 6}, {0, 0}}}, {}}},
        caso_roi{"sem_render", "roi_eliptica", colunas_200, {}, false, quadrado, {{}, {}, {{{30, 30}, {10, 10}}}}},
        caso_roi{"varias_ate_o_render", "roi_eliptica", colunas_200, {}, true,
                 {{e::pressionar, {0, 0}}, {e::soltar, {6, 6}}, {e::pressionar, {1, 1}}, {e::soltar, {4, 4}}},
                 {{}, {}, {{{0, 0}, {6, 6}}, {{1, 1}, {4, 4}}}}},
        caso_roi{"render_apaga_tudo", "roi_retangular", colunas_200, {}, true,
                 {quadrado[0], quadrado[2], {e::renderizar}},
                 {}},
        // The render hides the drag; the release still measures.
        caso_roi{"render_durante_a_medida", "roi_retangular", colunas_200, {}, true,
                 {quadrado[0], {e::renderizar}, quadrado[2]},
                 {contorno_quadrado,
                  abaixo_do_quadrado({"Média 4.5", "DP 2.9", "Mín 0 · Máx 9", "Área 100.0 px²"})}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The label lines on their own, for what a drawn region rarely gives.
struct caso_textos_roi {
    // Figures handed straight to the text function, with no image or drag. When `medias_canais`
    // has values, the first line lists them as R, G and B and `media` is not shown.
    const char* nome;
    double media, desvio, minimo, maximo;
    std::vector<double> medias_canais;
    double area;
    unidade_medida unidade;
    bool hounsfield;
    std::vector<std::string> esperado;
};

class textos_roi_casos : public testing::TestWithParam<caso_textos_roi> {};

TEST_P(textos_roi_casos, linhas)
{
    const auto& c = GetParam();
    estatisticas_roi e;
    // The same nonzero count in each case: the rows vary the figures, not how many pixels gave
    // them.
    e.pixels = 1;
    e.media = c.media;
    e.desvio = c.desvio;
    e.minimo = c.minimo;
    e.maximo = c.maximo;
    e.medias_canais = c.medias_canais;
    e.area = c.area;
    e.unidade = c.unidade;
    e.hounsfield = c.hounsfield;
    // The whole list is compared, so the order of the lines counts as much as their text.
    EXPECT_EQ(textos_roi(e), c.esperado);
}

// NaN is unequal even to itself, but the comparison is between finished texts, so the row that
// uses it can still match.
constexpr double nan_roi = std::numeric_limits<double>::quiet_NaN();

// One decimal, with exact ties going to the even digit: 41.25 gives 41.2 and 0.25 gives 0.2. The
// extremes drop the decimal when both are whole, as in -20 and 130, but 0.04 beside 1.5 is written
// 0.0. Huge values, the area included, switch to scientific notation and keep their unit, while
// NaN is replaced by words and loses it.
INSTANTIATE_TEST_SUITE_P(
    tabela, textos_roi_casos,
    testing::Values(
        caso_textos_roi{"hu_com_uma_casa", 41.25, 12.349, -20, 130, {}, 154.3, unidade_medida::mm, true,
                        {"Média 41.2 HU", "DP 12.3", "Mín -20 · Máx 130", "Área 154.3 mm²"}},
        caso_textos_roi{"extremos_fracionarios", 0.5, 0.25, 0.04, 1.5, {}, 4, unidade_medida::px, false,
                        {"Média 0.5", "DP 0.2", "Mín 0.0 · Máx 1.5", "Área 4.0 px²"}},
        // Every sample NaN: nothing to show as a number.
        caso_textos_roi{"tudo_nan", nan_roi, nan_roi, nan_roi, nan_roi, {}, 2, unidade_medida::px, false,
                        {"Média fora da faixa", "DP fora da faixa", "Mín fora da faixa · Máx fora da faixa",
                         "Área 2.0 px²"}},
        // A crafted rescale: each number whole, in scientific notation.
        caso_textos_roi{"media_enorme", 1e62, 3e61, -1e62, 2e62, {}, 1e12, unidade_medida::mm, true,
                        {"Média 1.000e+62 HU", "DP 3.000e+61", "Mín -1.000e+62 · Máx 2.000e+62",
                         "Área 1.000e+12 mm²"}},
        caso_textos_roi{"cor", 77.7, 35.6, 33, 120, {120.04, 80.3, 33}, 0.125, unidade_medida::mm, false,
                        {"R 120.0 · G 80.3 · B 33.0", "DP 35.6", "Mín 33 · Máx 120", "Área 0.1 mm²"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Fixes order, keys and names together. The keys are what `criar_ferramenta` searches for, so
// renaming one here also means changing the case tables above.
TEST(caixa_ferramentas, lista_na_ordem_do_seletor)
{
    std::vector<std::string_view> chaves, nomes;
    for (const auto& entrada : ferramentas_disponiveis()) {
        chaves.push_back(entrada.chave);
        nomes.push_back(entrada.nome);
    }
    EXPECT_EQ(chaves, (std::vector<std::string_view>{"regua", "angulo", "cobb", "roi_eliptica", "roi_retangular"}));
    EXPECT_EQ(nomes,
              (std::vector<std::string_view>{"Régua", "Ângulo", "Cobb", "ROI elíptica", "ROI retangular"}));
}

TEST(caixa_ferramentas, a_regua_e_a_primeira_e_a_padrao)
{
    const auto lista = ferramentas_disponiveis();
    // `front()` on an empty list is undefined behaviour, so an empty list has to end the test at
    // this point.
    ASSERT_FALSE(lista.empty());
    EXPECT_EQ(lista.front().chave, "regua");
    caixa_ferramentas caixa;
    EXPECT_EQ(caixa.escolhida(), 0u);
    // The first key only shows what the list says; the cast shows that the tool the box really
    // holds as active is a ruler.
    EXPECT_NE(dynamic_cast<regua*>(&caixa.ativa()), nullptr);
    // The box gives one drawing per listed tool, even before anything has been drawn.
    EXPECT_EQ(caixa.desenhos().size(), lista.size());
}

TEST(caixa_ferramentas, escolha_fora_da_lista_e_ignorada_e_limpar_apaga_todas)
{
    exame_na_vista e;
    caixa_ferramentas caixa;
    // A finished ruler line comes first, so that the refused choice and the clearing below have
    // something to keep and then to remove.
    caixa.ativa().iniciar({1, 1}, e.contexto());
    caixa.ativa().finalizar({5, 1}, e.contexto());
    // The size is the first index past the end, the smallest invalid choice. It must neither
    // change the selection nor wipe the line already drawn.
    caixa.escolher(ferramentas_disponiveis().size());
    EXPECT_EQ(caixa.escolhida(), 0u);
    EXPECT_FALSE(caixa.desenhos().front().linhas.empty());
    caixa.limpar();
    // Compared with an empty `desenho`, so lines, labels and ellipses must all be gone, for each
    // tool and not just the active one.
    for (const auto& d : caixa.desenhos()) EXPECT_EQ(d, desenho{});
}

} // namespace
} // namespace mirevo
