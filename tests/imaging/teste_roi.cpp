// Which pixels a region takes, drawn as masks on a 6 x 5 image, and the
// runs the statistics walk, which must take exactly those pixels.

#include "roi_regiao.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace mirevo {
namespace {

constexpr int colunas = 6, linhas = 5;

struct caso_mascara {
    const char* nome;
    regiao_interesse regiao;
    std::vector<std::string> mascara;  // '#' taken, '.' not; linhas rows of colunas
};

class roi_mascara : public testing::TestWithParam<caso_mascara> {};

TEST_P(roi_mascara, pixels_tomados)
{
    const auto& c = GetParam();
    const auto [primeira, ultima] = linhas_da_regiao(c.regiao, linhas);
    for (int y = 0; y < linhas; ++y) {
        std::string linha(colunas, '.');
        for (int x = 0; x < colunas; ++x)
            if (contem_pixel(c.regiao, x, y)) linha[x] = '#';
        EXPECT_EQ(linha, c.mascara[y]) << "linha " << y;

        std::string percorrida(colunas, '.');
        const trecho_linha t = trecho_na_linha(c.regiao, y, colunas);
        for (int x = t.inicio; x < t.fim; ++x) percorrida[x] = '#';
        EXPECT_EQ(percorrida, c.mascara[y]) << "trecho da linha " << y;
        if (c.mascara[y].find('#') != std::string::npos) {
            EXPECT_LE(primeira, y);
            EXPECT_GT(ultima, y);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    tabela, roi_mascara,
    testing::Values(
        caso_mascara{"retangulo_inteiro",
                     {forma_roi::retangulo, 1, 1, 3, 2},
                     {"......", ".###..", ".###..", "......", "......"}},
        // Centres on the left and top edges are in, on the right and bottom out.
        caso_mascara{"retangulo_centros_na_borda",
                     {forma_roi::retangulo, 0.5, 0.5, 2, 2},
                     {"##....", "##....", "......", "......", "......"}},
        caso_mascara{"retangulo_fracao",
                     {forma_roi::retangulo, 0.6, 0.4, 2.0, 1.2},
                     {".##...", ".##...", "......", "......", "......"}},
        caso_mascara{"retangulo_cortado_pela_imagem",
                     {forma_roi::retangulo, -3, -2, 5, 4},
                     {"##....", "##....", "......", "......", "......"}},
        caso_mascara{"retangulo_maior_que_a_imagem",
                     {forma_roi::retangulo, -1e9, -1e9, 2e9, 2e9},
                     {"######", "######", "######", "######", "######"}},
        caso_mascara{"retangulo_sem_largura",
                     {forma_roi::retangulo, 1, 1, 0, 3},
                     {"......", "......", "......", "......", "......"}},
        caso_mascara{"retangulo_fora",
                     {forma_roi::retangulo, 6, 0, 3, 3},
                     {"......", "......", "......", "......", "......"}},
        caso_mascara{"elipse_circulo",
                     {forma_roi::elipse, 0, 0, 5, 5},
                     {".###..", "#####.", "#####.", "#####.", ".###.."}},
        // Radius 2.5 about (3, 2.5): six centres lie exactly on the ellipse
        // (offsets 1.5, 2 and 2.5, 0) and count, the right one beyond the
        // rectangle's open edge included.
        caso_mascara{"elipse_centros_na_borda",
                     {forma_roi::elipse, 0.5, 0, 5, 5},
                     {".####.", ".####.", "######", ".####.", ".####."}},
        caso_mascara{"elipse_achatada",
                     {forma_roi::elipse, 0, 1, 6, 3},
                     {"......", ".####.", "######", ".####.", "......"}},
        caso_mascara{"elipse_cortada_pela_imagem",
                     {forma_roi::elipse, -3, -3, 6, 6},
                     {"###...", "###...", "##....", "......", "......"}},
        caso_mascara{"elipse_sem_altura",
                     {forma_roi::elipse, 1, 1, 3, 0},
                     {"......", "......", "......", "......", "......"}},
        caso_mascara{"elipse_nao_finita",
                     {forma_roi::elipse, 1, std::numeric_limits<double>::quiet_NaN(), 3, 3},
                     {"......", "......", "......", "......", "......"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// A drag spans the same region whichever corner it started from.
TEST(roi, regiao_entre_cantos)
{
    const regiao_interesse esperada{forma_roi::elipse, 1.5, 2, 3, 4.25};
    EXPECT_EQ(regiao_entre(forma_roi::elipse, 1.5, 2, 4.5, 6.25), esperada);
    EXPECT_EQ(regiao_entre(forma_roi::elipse, 4.5, 6.25, 1.5, 2), esperada);
    EXPECT_EQ(regiao_entre(forma_roi::elipse, 4.5, 2, 1.5, 6.25), esperada);
}

// Many shapes, on quarter pixels as a drag gives and on arbitrary reals,
// reaching past the image: every row's run is exactly the pixels the rule
// takes.
TEST(roi, trechos_seguem_a_regra)
{
    constexpr int largura = 40, altura = 30;
    std::mt19937 gerador(24);
    std::uniform_real_distribution<double> posicao(-10, 45), lado(0, 35);
    for (int i = 0; i < 2000; ++i) {
        regiao_interesse r{i % 2 ? forma_roi::elipse : forma_roi::retangulo, posicao(gerador), posicao(gerador),
                           lado(gerador), lado(gerador)};
        if (i % 4 < 2) {
            r.x = std::round(r.x * 4) / 4;
            r.y = std::round(r.y * 4) / 4;
            r.largura = std::round(r.largura * 4) / 4;
            r.altura = std::round(r.altura * 4) / 4;
        }
        const auto [primeira, ultima] = linhas_da_regiao(r, altura);
        for (int y = 0; y < altura; ++y) {
            const trecho_linha t = trecho_na_linha(r, y, largura);
            for (int x = 0; x < largura; ++x) {
                const bool no_trecho = x >= t.inicio && x < t.fim && y >= primeira && y < ultima;
                ASSERT_EQ(no_trecho, contem_pixel(r, x, y)) << "caso " << i << " pixel " << x << "," << y;
            }
        }
    }
}

} // namespace
} // namespace mirevo
