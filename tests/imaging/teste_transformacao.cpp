// Turning, mirroring and inverting the shown picture, against arrays turned
// and flipped directly, one step at a time, in the order the keys were
// pressed.

#include "apoio_imagens.h"
#include "apoio_transformacao.h"
#include "transformacao.h"
#include "transformacao_imagem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mirevo {
namespace {

using teste::aplicar_teclas;
using teste::imagem_de;

// Points at the pixel's first channel, with the other channels following it. The product is taken
// in size_t, so a wide row does not overflow int.
std::uint8_t* pixel(imagem8& img, int x, int y) { return img.linha(y) + std::size_t(x) * img.canais; }
const std::uint8_t* pixel(const imagem8& img, int x, int y) { return img.linha(y) + std::size_t(x) * img.canais; }

// The direct operations, pixel by pixel.
imagem8 girada_direto(const imagem8& de)
{
    // A quarter turn swaps the sides, so the result is created altura wide and largura high.
    // Clockwise, pixel (x, y) goes to (altura - 1 - y, x): in the 3 x 2 picture the 4 at (0, 1)
    // lands at (0, 0), the first value of the "girar" case.
    imagem8 para(de.altura, de.largura, de.canais);
    for (int y = 0; y < de.altura; ++y)
        for (int x = 0; x < de.largura; ++x)
            std::copy_n(pixel(de, x, y), de.canais, pixel(para, de.altura - 1 - y, x));
    return para;
}

// The size stays the same. The horizontal mirror reverses x within each row, the other one
// reverses the order of the rows.
imagem8 espelhada_direto(const imagem8& de, bool horizontal)
{
    imagem8 para(de.largura, de.altura, de.canais);
    for (int y = 0; y < de.altura; ++y)
        for (int x = 0; x < de.largura; ++x)
            std::copy_n(pixel(de, x, y), de.canais,
                        horizontal ? pixel(para, de.largura - 1 - x, y) : pixel(para, x, de.altura - 1 - y));
    return para;
}

// The reference the tests compare with: each key acts on the picture left by the keys before it. A
// turn to the left is made of three to the right, so it depends on no second formula. Other
// characters are ignored.
imagem8 teclas_direto(imagem8 img, const std::string& teclas)
{
    for (const char c : teclas) {
        if (c == 'R') img = girada_direto(img);
        if (c == 'L') img = girada_direto(girada_direto(girada_direto(img)));
        if (c == 'H') img = espelhada_direto(img, true);
        if (c == 'V') img = espelhada_direto(img, false);
    }
    return img;
}

struct caso_teclas {
    const char* nome;
    std::string teclas;
    int largura, altura;
    // The six values are distinct, so no two of the eight turned or mirrored pictures look alike.
    std::vector<std::uint8_t> esperado;  // rows of the shown picture of 1 2 3 / 4 5 6
};

class transformacao_teclas : public testing::TestWithParam<caso_teclas> {};

// The table is checked against the transform, its reported size and the direct operations, so a
// mistake in the reference helpers shows up here before the larger tests rely on them.
TEST_P(transformacao_teclas, imagem_3x2)
{
    const auto& c = GetParam();
    const imagem8 img = imagem_de(3, 2, 1, {1, 2, 3, 4, 5, 6});
    const transformacao t = aplicar_teclas(c.teclas);
    EXPECT_EQ(transformar(img, t), imagem_de(c.largura, c.altura, 1, c.esperado));
    EXPECT_EQ(t.tamanho_exibido(3, 2), std::make_pair(c.largura, c.altura));
    EXPECT_EQ(teclas_direto(img, c.teclas), imagem_de(c.largura, c.altura, 1, c.esperado));
}

// The order of keys matters: RH starts 1 4 but HR starts 6 3, the same picture as RV. RHL undoes
// its turn around a mirror and ends as a plain vertical flip.
INSTANTIATE_TEST_SUITE_P(
    tabela, transformacao_teclas,
    testing::Values(caso_teclas{"nenhuma", "", 3, 2, {1, 2, 3, 4, 5, 6}},
                    caso_teclas{"girar", "R", 2, 3, {4, 1, 5, 2, 6, 3}},
                    caso_teclas{"girar_duas", "RR", 3, 2, {6, 5, 4, 3, 2, 1}},
                    caso_teclas{"girar_tres", "RRR", 2, 3, {3, 6, 2, 5, 1, 4}},
                    caso_teclas{"girar_anti", "L", 2, 3, {3, 6, 2, 5, 1, 4}},
                    caso_teclas{"girar_quatro", "RRRR", 3, 2, {1, 2, 3, 4, 5, 6}},
                    caso_teclas{"girar_e_voltar", "RL", 3, 2, {1, 2, 3, 4, 5, 6}},
                    caso_teclas{"espelhar_h", "H", 3, 2, {3, 2, 1, 6, 5, 4}},
                    caso_teclas{"espelhar_v", "V", 3, 2, {4, 5, 6, 1, 2, 3}},
                    caso_teclas{"espelhar_h_duas", "HH", 3, 2, {1, 2, 3, 4, 5, 6}},
                    caso_teclas{"h_depois_v", "HV", 3, 2, {6, 5, 4, 3, 2, 1}},
                    caso_teclas{"girar_depois_h", "RH", 2, 3, {1, 4, 2, 5, 3, 6}},
                    caso_teclas{"h_depois_girar", "HR", 2, 3, {6, 3, 5, 2, 4, 1}},
                    caso_teclas{"girar_depois_v", "RV", 2, 3, {6, 3, 5, 2, 4, 1}},
                    caso_teclas{"v_depois_girar", "VR", 2, 3, {1, 4, 2, 5, 3, 6}},
                    caso_teclas{"h_girar_h", "HRH", 2, 3, {3, 6, 2, 5, 1, 4}},
                    caso_teclas{"girar_h_anti", "RHL", 3, 2, {4, 5, 6, 1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Larger pictures, odd sizes that cut the copy's blocks unevenly, grey and
// RGB: the same pixels as the direct operations.
struct caso_grande {
    const char* nome;
    int largura, altura, canais;
};

class transformacao_grande : public testing::TestWithParam<caso_grande> {};

TEST_P(transformacao_grande, igual_ao_direto)
{
    const auto& c = GetParam();
    imagem8 img(c.largura, c.altura, c.canais);
    // i * 7 alone would repeat every 256 bytes, making rows two apart equal in the picture 128
    // wide. The added i / 251 shifts the pattern: byte 0 is 0 and byte 256 is 1.
    for (std::size_t i = 0; i < img.dados.size(); ++i) img.dados[i] = std::uint8_t(i * 7 + i / 251);
    // The sequences of two and three keys check that the combined transform, applied in one go,
    // equals the steps applied one after another.
    for (const std::string teclas : {"R", "RR", "L", "H", "V", "RH", "HR", "RV", "HVR", "RRH"})
        EXPECT_EQ(transformar(img, aplicar_teclas(teclas)), teclas_direto(img, teclas)) << teclas;
}

// Single rows, columns and pixels are the smallest shapes a turn can meet, and three channels
// check that a pixel's bytes stay together and in order.
INSTANTIATE_TEST_SUITE_P(tabela, transformacao_grande,
                         testing::Values(caso_grande{"cinza_impar", 131, 70, 1}, caso_grande{"cinza_blocos", 128, 64, 1},
                                         caso_grande{"cinza_coluna", 1, 9, 1}, caso_grande{"cinza_linha", 300, 1, 1},
                                         caso_grande{"rgb_impar", 97, 141, 3}, caso_grande{"rgb_um_pixel", 1, 1, 3}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Each sequence of keys lands on one of the eight pictures, and two
// sequences that show the same picture compare equal.
TEST(transformacao, oito_formas_unicas)
{
    const imagem8 img = imagem_de(3, 2, 1, {1, 2, 3, 4, 5, 6});
    // Starts from the empty sequence. Each of the four rounds keeps what is there and adds four
    // extensions of it, so the list grows 1, 5, 25, 125, 625, with some sequences repeated, up to
    // four keys long.
    std::vector<std::string> sequencias{""};
    for (int tamanho = 0; tamanho < 4; ++tamanho) {
        // A copy, because push_back may reallocate sequencias and would invalidate a loop running
        // over it.
        const std::vector<std::string> anteriores = sequencias;
        for (const std::string& s : anteriores)
            for (const char c : std::string("RLHV")) sequencias.push_back(s + c);
    }
    std::set<std::pair<int, bool>> formas;
    for (const std::string& a : sequencias) {
        const transformacao ta = aplicar_teclas(a);
        // The angle and the mirror flag together are the whole form: four angles times two flags
        // give the eight expected below.
        formas.insert({ta.graus(), ta.espelhada()});
        // One sequence for each of the eight forms. The comparison works both ways: transforms
        // must be equal when the pictures are, and differ when the pictures differ.
        for (const std::string& b : {std::string(""), std::string("R"), std::string("RR"), std::string("L"),
                                     std::string("H"), std::string("V"), std::string("RH"), std::string("HR")})
            EXPECT_EQ(ta == aplicar_teclas(b), teclas_direto(img, a) == teclas_direto(img, b)) << a << " / " << b;
    }
    EXPECT_EQ(formas.size(), 8u);
}

// A pixel's centre maps to the centre of the shown pixel that holds its
// value, and every point maps back to itself.
TEST(transformacao, pontos_seguem_os_pixels)
{
    // 16 x 9 is 144 pixels, which fits in a byte, so each value names exactly one pixel and a
    // wrong position cannot match by chance.
    constexpr int largura = 16, altura = 9;
    std::vector<std::uint8_t> valores(largura * altura);
    for (std::size_t i = 0; i < valores.size(); ++i) valores[i] = std::uint8_t(i);
    const imagem8 img = imagem_de(largura, altura, 1, valores);
    for (const std::string teclas : {"", "R", "RR", "L", "H", "V", "RH", "HR"}) {
        const transformacao t = aplicar_teclas(teclas);
        const imagem8 exibida = transformar(img, t);
        for (int y = 0; y < altura; ++y)
            for (int x = 0; x < largura; ++x) {
                // Adding 0.5 goes from the pixel's index to its centre. The conversion to int
                // below then recovers the index of the shown pixel.
                const auto [X, Y] = t.para_exibida(x + 0.5, y + 0.5, largura, altura);
                EXPECT_EQ(*pixel(exibida, int(X), int(Y)), *pixel(img, x, y)) << teclas;
                // The fraction must still be one half, or the point would have landed in the right
                // pixel but off its centre.
                EXPECT_EQ(X - int(X), 0.5) << teclas;
            }
        // Two opposite corners, an inner point and one outside the picture, since the mapping does
        // not clamp. The coordinates are multiples of 0.25, which doubles hold exactly, so the way
        // back is compared without a tolerance.
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {16.0, 9.0}, {3.25, 7.75}, {-2.0, 11.5}}) {
            const auto [X, Y] = t.para_exibida(x, y, largura, altura);
            EXPECT_EQ(t.para_imagem(X, Y, largura, altura), std::make_pair(x, y)) << teclas;
        }
    }
}

// Whole turns count for nothing, in either direction, mirrored or not.
TEST(transformacao, voltas_inteiras)
{
    for (const transformacao base : {transformacao{}, transformacao{}.espelhada_h()}) {
        // Turns count modulo four: 5 leaves 1, and -7 plus two whole turns is also 1.
        EXPECT_EQ(base.girada(5), base.girada(1));
        EXPECT_EQ(base.girada(-7), base.girada(1));
        // The smallest int is a multiple of four, so it amounts to no turn. It has no positive
        // counterpart in int, so code that negated the count would overflow here.
        EXPECT_EQ(base.girada(std::numeric_limits<int>::min()), base);
        EXPECT_EQ(base.girada(-1).graus(), base.girada(3).graus());
    }
}

TEST(transformacao, espacamento_segue_os_eixos)
{
    // Row spacing comes first, then column spacing. An odd number of quarter turns swaps the two,
    // while mirrors leave them in place, so LH swaps and HV does not.
    const std::pair linhas_colunas{0.5, 0.25};
    EXPECT_EQ(aplicar_teclas("").espacamento_exibido(linhas_colunas), linhas_colunas);
    EXPECT_EQ(aplicar_teclas("HV").espacamento_exibido(linhas_colunas), linhas_colunas);
    EXPECT_EQ(aplicar_teclas("R").espacamento_exibido(linhas_colunas), std::make_pair(0.25, 0.5));
    EXPECT_EQ(aplicar_teclas("LH").espacamento_exibido(linhas_colunas), std::make_pair(0.25, 0.5));
}

struct caso_inverter {
    const char* nome;
    int largura, altura, canais;
};

class inverter_imagem : public testing::TestWithParam<caso_inverter> {};

TEST_P(inverter_imagem, complemento)
{
    const auto& c = GetParam();
    imagem8 img(c.largura, c.altura, c.canais);
    // i / 256 shifts the pattern after each run of 256 bytes, so the runs are not copies of one
    // another.
    for (std::size_t i = 0; i < img.dados.size(); ++i) img.dados[i] = std::uint8_t(i * 13 + i / 256);
    imagem8 invertida = img;
    inverter(invertida);
    // ASSERT stops at the first wrong byte; with EXPECT a broken inversion could report tens of
    // thousands of them.
    for (std::size_t i = 0; i < img.dados.size(); ++i) ASSERT_EQ(invertida.dados[i], 255 - img.dados[i]) << i;
    // Inverting twice must restore the original, since 255 - (255 - v) is v.
    inverter(invertida);
    EXPECT_EQ(invertida, img);
}

// The empty picture has no bytes to compare; its case checks that inverting nothing works and
// leaves the picture equal to the original.
INSTANTIATE_TEST_SUITE_P(tabela, inverter_imagem,
                         testing::Values(caso_inverter{"cinza", 300, 170, 1}, caso_inverter{"rgb", 65, 33, 3},
                                         caso_inverter{"um_pixel", 1, 1, 1}, caso_inverter{"vazia", 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Fixed values for both ends of the range and the middle, where 128 becomes 127: no byte is its
// own complement.
TEST(inverter, extremos)
{
    imagem8 img = imagem_de(4, 1, 1, {0, 1, 128, 255});
    inverter(img);
    EXPECT_EQ(img, imagem_de(4, 1, 1, {255, 254, 127, 0}));
}

} // namespace
} // namespace mirevo
