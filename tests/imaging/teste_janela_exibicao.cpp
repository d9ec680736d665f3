// The clinical display modes: DICOM's linear VOI function, the rescale, the
// MONOCHROME1 inversion, what the selector offers for a file, and that a
// window takes the normalised sample's place in the render.
#include "apoio_imagens.h"
#include "geometria.h"
#include "ajuste.h"
#include "janela.h"
#include "renderizador.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mirevo {
namespace {

// One row of the table below; EXPECT_DOUBLE_EQ compares the result with esperado to within 4 units
// in the last place, so the expected values may be written as expressions.
struct caso_linear {
    const char* nome;
    double x, centro, largura, esperado;
};

class janela_linear_dicom : public testing::TestWithParam<caso_linear> {};

TEST_P(janela_linear_dicom, valor_conhecido)
{
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(janela_linear(c.x, c.centro, c.largura), c.esperado);
}

// W400/L40: the window's edges are -160 (inclusive, black) and 239 (white
// beyond); in between, ((x - 39.5) / 399 + 0.5) * 255.
INSTANTIATE_TEST_SUITE_P(
    casos, janela_linear_dicom,
    testing::Values(caso_linear{"abaixo", -1000, 40, 400, 0}, caso_linear{"borda_inferior", -160, 40, 400, 0},
                    caso_linear{"logo_acima_da_borda", -159, 40, 400, (1.0 / 399 + 0) * 255},
                    caso_linear{"centro", 39.5, 40, 400, 127.5}, caso_linear{"borda_superior", 239, 40, 400, 255},
                    caso_linear{"acima", 3000, 40, 400, 255},
                    // Width 1 is a threshold at centre - 0.5; narrower is taken as 1.
                    caso_linear{"limiar_abaixo", 99.5, 100, 1, 0}, caso_linear{"limiar_acima", 99.6, 100, 1, 255},
                    caso_linear{"largura_zero", 99.6, 100, 0, 255}),
    [](const auto& info) { return std::string(info.param.nome); });

// Slope 2 and intercept -1024 turn stored 512 into 512 * 2 - 1024 = 0. With centre 0 and width
// 2047 the window runs from -0.5 - 1023 = -1023.5 to 1022.5, so stored 0 (-1024) falls just under
// it and stored 1100 (1176) well over.
TEST(janela_exibicao, reescala_e_inverte)
{
    conjunto_exame ds;
    ds.definir("RescaleSlope", "2");
    ds.definir("RescaleIntercept", "-1024");
    janela_exibicao j = janela_do_exame(ds, 0, 2047);
    EXPECT_EQ(j.valor_modalidade(512), 0);
    // aplicar must rescale first and window second: the stored 512 has to give the same grey as a
    // modality value of 0, about 127.56.
    EXPECT_DOUBLE_EQ(j.aplicar(512), janela_linear(0, 0, 2047));
    EXPECT_DOUBLE_EQ(j.aplicar(0), 0);     // -1024 HU, below the window
    EXPECT_DOUBLE_EQ(j.aplicar(1100), 255);  // 1176 HU
    ds.definir("PhotometricInterpretation", "MONOCHROME1");
    // The window is built again so that the new tag is read from the data set. The inversion comes
    // after the windowing, so the two samples outside the window swap black and white.
    j = janela_do_exame(ds, 0, 2047);
    EXPECT_DOUBLE_EQ(j.aplicar(0), 255);
    EXPECT_DOUBLE_EQ(j.aplicar(1100), 0);
}

// elementos holds the tags to set, and nomes_habilitados the names of the enabled entries in the
// order the selector lists them.
struct caso_opcoes {
    const char* nome;
    std::vector<std::pair<std::string, std::string>> elementos;
    std::vector<std::string> nomes_habilitados;
};

class opcoes_do_arquivo : public testing::TestWithParam<caso_opcoes> {};

TEST_P(opcoes_do_arquivo, habilitadas_conforme_o_arquivo)
{
    conjunto_exame ds;
    for (const auto& [chave, valor] : GetParam().elementos) ds.definir(chave, valor);
    const auto opcoes = opcoes_exibicao(ds);
    // An ASSERT and not an EXPECT: calling front() on an empty vector is undefined, so the test
    // has to stop here.
    ASSERT_FALSE(opcoes.empty());
    EXPECT_EQ(opcoes.front().nome, "Padrão (mín–máx)");
    // The default entry carries no window, which is how it differs from the other enabled entries.
    EXPECT_FALSE(opcoes.front().janela);
    std::vector<std::string> habilitadas;
    // Taken by reference because the check below compares the address of o with that of the first
    // entry; a copy would never match. The check demands that an enabled entry other than the
    // default has a window to apply.
    for (const auto& o : opcoes) {
        if (o.habilitada) habilitadas.push_back(o.nome);
        // A disabled entry is still listed, so the selector keeps its shape.
        EXPECT_TRUE(o.janela || !o.habilitada || &o == &opcoes.front()) << o.nome;
    }
    // Vector equality covers the order and the count as well as the names, so an extra enabled
    // entry fails too.
    EXPECT_EQ(habilitadas, GetParam().nomes_habilitados);
}

// The presets in list order. The lung entry has U+2212, the true minus sign, and an ASCII hyphen
// in its place would not compare equal.
const std::vector<std::string> predefinidas = {"Cérebro (80/40)", "Partes moles (400/40)",
                                               "Pulmão (1500/\u2212600)", "Osso (2000/300)",
                                               "Mediastino (350/50)"};

// Appends resto to inicio, which is taken by value so that it can be changed and handed back. The
// file's own windows come before the presets in the expected lists.
std::vector<std::string> com(std::vector<std::string> inicio, const std::vector<std::string>& resto)
{
    inicio.insert(inicio.end(), resto.begin(), resto.end());
    return inicio;
}

// CT gets the presets only when the file has the rescale; without it just the default stays
// enabled. Values separated by backslashes pair up by position: 40 goes with 400, and -600 with
// 1500. A lone window needs no number, several without an explanation are numbered from 1, and a
// centre that is not a number drops the window.
INSTANTIATE_TEST_SUITE_P(
    casos, opcoes_do_arquivo,
    testing::Values(
        caso_opcoes{"rm_sem_janela", {{"Modality", "MR"}}, {"Padrão (mín–máx)"}},
        caso_opcoes{"rm_com_janela", {{"Modality", "MR"}, {"WindowCenter", "600"}, {"WindowWidth", "1200"}},
                    {"Padrão (mín–máx)", "Janela do arquivo"}},
        caso_opcoes{"tc_com_reescala",
                    {{"Modality", "CT"}, {"RescaleSlope", "1"}, {"RescaleIntercept", "-1024"}},
                    com({"Padrão (mín–máx)"}, predefinidas)},
        caso_opcoes{"tc_sem_reescala", {{"Modality", "CT"}}, {"Padrão (mín–máx)"}},
        caso_opcoes{"tc_com_duas_janelas",
                    {{"Modality", "CT"}, {"RescaleSlope", "1"}, {"RescaleIntercept", "-1024"},
                     {"WindowCenter", "40\\-600"}, {"WindowWidth", "400\\1500"},
                     {"WindowCenterWidthExplanation", "PARTES MOLES\\PULMÃO"}},
                    com({"Padrão (mín–máx)", "Janela do arquivo: PARTES MOLES", "Janela do arquivo: PULMÃO"},
                        predefinidas)},
        caso_opcoes{"janelas_sem_explicacao", {{"WindowCenter", "1\\2"}, {"WindowWidth", "10\\20"}},
                    {"Padrão (mín–máx)", "Janela do arquivo 1", "Janela do arquivo 2"}},
        caso_opcoes{"janela_ilegivel", {{"WindowCenter", "abc"}, {"WindowWidth", "400"}}, {"Padrão (mín–máx)"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(lut_voi, entradas_nas_pontas_e_no_meio)
{
    // The table starts at input 100 and has 12-bit output, so its four entries cover inputs 100 to
    // 103 and are scaled by 255 / 4095.
    const lut_voi lut{100, 12, {0, 1000, 3000, 4095}};
    EXPECT_DOUBLE_EQ(aplicar_lut(lut, -5000), 0);
    EXPECT_DOUBLE_EQ(aplicar_lut(lut, 100), 0);
    // The fraction is dropped, not rounded: 101.7 is 1.7 past the start and takes entry 1, which
    // is 1000. Rounding would pick 3000.
    EXPECT_DOUBLE_EQ(aplicar_lut(lut, 101.7), 1000 / 4095.0 * 255);
    EXPECT_DOUBLE_EQ(aplicar_lut(lut, 103), 255);
    // Inputs past the table take its last entry, as those before it take the first.
    EXPECT_DOUBLE_EQ(aplicar_lut(lut, 1e9), 255);
    // Converting NaN to an integer index is undefined in C++, so it needs an answer of its own,
    // which is black.
    EXPECT_DOUBLE_EQ(aplicar_lut(lut, std::nan("")), 0);
}

struct caso_lut_arquivo {
    const char* nome;
    std::vector<std::pair<std::string, std::string>> elementos;
    std::string nome_da_opcao;  // empty: no entry uses a LUT
    // First input the table maps; compared only when an entry with a LUT is expected.
    double primeiro;
};

class lut_do_arquivo : public testing::TestWithParam<caso_lut_arquivo> {};

TEST_P(lut_do_arquivo, oferecida_como_janela_do_arquivo)
{
    conjunto_exame ds;
    for (const auto& [chave, valor] : GetParam().elementos) ds.definir(chave, valor);
    const auto opcoes = opcoes_exibicao(ds);
    // Points into opcoes, which must stay alive and unchanged until the last check. If several
    // entries had a LUT, the last one would be kept.
    const opcao_exibicao* com_lut = nullptr;
    for (const auto& o : opcoes)
        if (o.janela && o.janela->lut) com_lut = &o;
    if (GetParam().nome_da_opcao.empty()) {
        EXPECT_EQ(com_lut, nullptr);
        // Nothing more to check, and the lines below would follow a null pointer.
        return;
    }
    ASSERT_NE(com_lut, nullptr);
    EXPECT_EQ(com_lut->nome, GetParam().nome_da_opcao);
    EXPECT_TRUE(com_lut->habilitada);
    EXPECT_EQ(com_lut->janela->lut->primeiro, GetParam().primeiro);
    // Each case that gets this far has three values in VOILUTData.
    EXPECT_EQ(com_lut->janela->lut->entradas.size(), 3u);
}

// The descriptor lists the number of entries, the first input and the bits per entry. In the
// negative case 64512 - 65536 = -1024, while a first input of 10 stays 10. When the descriptor
// promises four entries and the data has three, no LUT is offered.
INSTANTIATE_TEST_SUITE_P(
    casos, lut_do_arquivo,
    testing::Values(
        caso_lut_arquivo{"so_a_lut",
                         {{"VOILUTDescriptor", "3\\10\\8"}, {"VOILUTData", "0\\128\\255"}},
                         "Janela do arquivo", 10},
        caso_lut_arquivo{"lut_e_janela",
                         {{"WindowCenter", "40"}, {"WindowWidth", "400"},
                          {"VOILUTDescriptor", "3\\10\\8"}, {"VOILUTData", "0\\128\\255"},
                          {"VOILUTExplanation", "OSSO"}},
                         "Janela do arquivo: OSSO", 10},
        // -1024 stored as an unsigned 16-bit number.
        caso_lut_arquivo{"primeiro_negativo",
                         {{"RescaleIntercept", "-1024"}, {"VOILUTDescriptor", "3\\64512\\8"},
                          {"VOILUTData", "0\\128\\255"}},
                         "Janela do arquivo", -1024},
        caso_lut_arquivo{"dados_curtos",
                         {{"VOILUTDescriptor", "4\\10\\8"}, {"VOILUTData", "0\\128\\255"}},
                         "", 0}),
    [](const auto& info) { return std::string(info.param.nome); });

// The windowed value replaces the normalised one; brightness and contrast
// then act on it, in the table path (integers) and the direct one (floats).
TEST(janela_exibicao, substitui_a_normalizacao_no_ajuste)
{
    const janela_exibicao j{1, -1000, 1500, 3000, false};
    // The same four numbers serve both sample types, since a float holds integers of this size
    // exactly; one list of expected values is enough.
    const std::vector<float> flutuantes{0, 800, 2400, 4095};
    for (const matriz_pixels& m : {teste::matriz_de<std::uint16_t>({0, 800, 2400, 4095}, tipo_amostra::u16, 2, 2),
                                   teste::matriz_de<float>(flutuantes, tipo_amostra::f32, 2, 2)}) {
        const pixels_normalizados px(m);
        const ajuste_8_bits a(px, 10, 1.5, j);
        std::uint8_t saida[4];
        // The region is the whole 2 x 2 matrix and the output is packed, so saida[i] belongs to
        // flutuantes[i]. The expected value starts from the stored sample and not from the
        // normalised one.
        a.aplicar({0, 0, 2, 2}, saida, 2);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(saida[i], ajustar_valor(j.aplicar(flutuantes[i]), 10, 1.5)) << i;
    }
}

// A window is one more setting: the caches follow it, and going back to
// the default gives the default picture again.
TEST(janela_exibicao, render_acompanha_a_janela)
{
    const matriz_pixels m = teste::matriz_sintetica(90, 120, 1);
    const auto px = std::make_shared<const pixels_normalizados>(m);
    // One renderer makes all three pictures, so whatever it has cached for one request is there
    // when the next arrives.
    const renderizador r(px);
    const auto g = calcular_geometria(300, 250, 120, 90, 2.0);
    const pedido_render padrao{{5, 1.2, 1}, g.largura, g.altura};
    // A copy, so the two requests differ in the window alone.
    pedido_render janelado = padrao;
    janelado.ajustes.janela = janela_exibicao{1, 0, 1500, 800, true};
    const imagem8 antes = r.completa(padrao);
    const imagem8 com_janela = r.completa(janelado);
    // A cache that ignored the window would hand back the first picture here.
    EXPECT_NE(antes, com_janela);
    // A new renderer has nothing cached from the default request, so equality shows that none of
    // it leaked into the windowed picture.
    EXPECT_EQ(com_janela, renderizador(px).completa(janelado));
    EXPECT_EQ(r.completa(padrao), antes);
}

} // namespace
} // namespace mirevo
