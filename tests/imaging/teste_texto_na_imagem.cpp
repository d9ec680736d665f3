// The on-image text: the lines of each corner from the exam and the view,
// what a missing or crafted value leaves, and when the orientation letters
// and the scale bar appear.

#include "apoio_transformacao.h"
#include "texto_na_imagem.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirevo {
namespace {

using linhas = std::vector<std::string>;
using elementos = std::vector<std::pair<std::string, std::string>>;

// Values are stored as text, as an exam holds them. The thickness has trailing zeros to show that
// they are dropped (5.000000 reads "5 mm"), and the unequal rows and columns show that rows come
// first in "512 × 256".
const elementos exame_completo{
    {"PatientName", "SILVA^JOAO^DA"},
    {"PatientID", "12345"},
    {"PatientBirthDate", "19800131"},
    {"PatientSex", "M"},
    {"InstitutionName", "Hospital Central"},
    {"StudyDate", "20240315"},
    {"StudyDescription", "TC CRANIO"},
    {"SeriesNumber", "3"},
    {"InstanceNumber", "12"},
    {"Modality", "CT"},
    {"Rows", "512"},
    {"Columns", "256"},
    {"SliceThickness", "5.000000"},
};

// Keys that are not listed stay undefined, which lets the cases tell a missing value from one that
// is present but empty.
conjunto_exame montar(const elementos& valores)
{
    conjunto_exame ds;
    for (const auto& [chave, valor] : valores) ds.definir(chave, valor);
    return ds;
}

struct caso_cantos {
    const char* nome;
    elementos valores;
    // A default state gives zoom 100%, the window text "Padrão" and no frame line.
    estado_na_imagem estado;
    linhas superior_esquerdo;
    linhas superior_direito;
    linhas inferior_esquerdo;
    linhas inferior_direito;
};

class cantos : public testing::TestWithParam<caso_cantos> {};

// The four corners are compared separately, so one failing case can report more than one wrong
// corner.
TEST_P(cantos, linhas)
{
    const auto& c = GetParam();
    const auto texto = montar_texto_na_imagem(montar(c.valores), c.estado);
    EXPECT_EQ(texto.superior_esquerdo, c.superior_esquerdo);
    EXPECT_EQ(texto.superior_direito, c.superior_direito);
    EXPECT_EQ(texto.inferior_esquerdo, c.inferior_esquerdo);
    EXPECT_EQ(texto.inferior_direito, c.inferior_direito);
}

// The zoom differs from the default 100 so that the case proves both values come from the state.
// The frame fields stay at their defaults, so no frame line is expected.
estado_na_imagem com_janela(std::string janela)
{
    estado_na_imagem estado;
    estado.zoom_percentual = 150;
    estado.janela = std::move(janela);
    return estado;
}

// The frame index counts from zero while the text counts from one: no_quadro(4, 30) reads "Quadro
// 5/30". A single frame gives no line.
estado_na_imagem no_quadro(std::uint32_t quadro, std::uint32_t quadros)
{
    estado_na_imagem estado;
    estado.quadro = quadro;
    estado.quadros = quadros;
    return estado;
}

// Carets between the name's parts become spaces, and the eight-digit date 19800131 is reordered to
// 31/01/1980.
const linhas paciente_completo{"SILVA JOAO DA", "ID 12345", "Nasc. 31/01/1980", "Sexo M"};
// Series and image share one line, two spaces apart; when one of them is missing, the other stands
// alone without the gap.
const linhas estudo_completo{"Hospital Central", "15/03/2024", "TC CRANIO", "Série 3  Imagem 12"};
const linhas aquisicao_completa{"CT", "512 × 256", "Espessura 5 mm"};
// These two lines come from the view and not from the exam, so they are expected even when the
// exam is empty.
const linhas vista_padrao{"Zoom 100%", "Padrão"};
const linhas sem_nome{"Sem nome"};

// Must be longer than limite_valor_na_imagem, or valor_longo_cortado would have nothing to cut and
// no ellipsis to expect.
const std::string longo(100, 'x');

// In faltando_valores the rows without columns give no resolution line, and a thickness that is
// not a number gives none either. Control characters and the direction override each become a
// space, while the printable rest of an escape sequence stays, as in "[31m". The last frame case
// sits at the top of 32 bits: index 4294967294 plus one is 4294967295, which still fits without
// wrapping to 0.
INSTANTIATE_TEST_SUITE_P(
    tabela, cantos,
    testing::Values(
        caso_cantos{"completo", exame_completo, {}, paciente_completo, estudo_completo, vista_padrao,
                    aquisicao_completa},
        caso_cantos{"vazio", {}, {}, sem_nome, {}, vista_padrao, {}},
        // A patient without a name says so, wherever the name went missing.
        caso_cantos{"nome_vazio", {{"PatientName", ""}, {"PatientID", "7"}}, {}, {"Sem nome", "ID 7"}, {},
                    vista_padrao, {}},
        caso_cantos{"nome_so_separadores", {{"PatientName", "^^^"}}, {}, sem_nome, {}, vista_padrao, {}},
        caso_cantos{"nome_so_espacos", {{"PatientName", "   "}}, {}, sem_nome, {}, vista_padrao, {}},
        caso_cantos{"nome_so_controles", {{"PatientName", "\x01\x02"}}, {}, sem_nome, {}, vista_padrao, {}},
        // A missing value, or one that is only blanks, leaves its line out.
        caso_cantos{"faltando_valores",
                    {{"PatientName", "SOUZA^ANA"},
                     {"PatientSex", ""},
                     {"StudyDate", "20240315"},
                     {"InstanceNumber", "7"},
                     {"Rows", "512"},
                     {"SliceThickness", "?"}},
                    {},
                    {"SOUZA ANA"},
                    {"15/03/2024", "Imagem 7"},
                    vista_padrao,
                    {}},
        caso_cantos{"so_serie", {{"SeriesNumber", "4"}, {"Columns", "512"}}, {}, sem_nome, {"Série 4"}, vista_padrao,
                    {}},
        caso_cantos{"controles_filtrados",
                    {{"PatientName", "EVIL\nNAME\x1b[31m"}, {"InstitutionName", "A\u202eB\tC"}},
                    {},
                    {"EVIL NAME [31m"},
                    {"A B C"},
                    vista_padrao,
                    {}},
        caso_cantos{"valor_longo_cortado",
                    {{"StudyDescription", longo}},
                    {},
                    sem_nome,
                    {std::string(limite_valor_na_imagem, 'x') + "…"},
                    vista_padrao,
                    {}},
        // A date that is not eight characters stays as stored.
        caso_cantos{"data_irregular", {{"PatientBirthDate", "1980"}}, {}, {"Sem nome", "Nasc. 1980"}, {}, vista_padrao, {}},
        caso_cantos{"espessura_decimal", {{"SliceThickness", "0.625"}}, {}, sem_nome, {}, vista_padrao,
                    {"Espessura 0.625 mm"}},
        caso_cantos{"janela", {}, com_janela("J: 400  C: 40"), sem_nome, {}, {"Zoom 150%", "J: 400  C: 40"}, {}},
        caso_cantos{"um_quadro", {}, no_quadro(0, 1), sem_nome, {}, vista_padrao, {}},
        caso_cantos{"varios_quadros", {}, no_quadro(4, 30), sem_nome, {}, {"Zoom 100%", "Padrão", "Quadro 5/30"}, {}},
        caso_cantos{"ultimo_quadro_de_muitos", {}, no_quadro(4294967294u, 4294967295u), sem_nome, {},
                    {"Zoom 100%", "Padrão", "Quadro 4294967295/4294967295"}, {}}),
    [](const testing::TestParamInfo<caso_cantos>& info) { return info.param.nome; });

struct caso_marcas {
    const char* nome;
    // Empty leaves the key undefined in the exam, unlike a value that is present but has too few
    // numbers, as in orientacao_invalida.
    std::optional<std::string> orientacao;  // Image Orientation (Patient)
    std::string teclas;                     // as in apoio_transformacao.h
    std::optional<std::string> espacamento; // Pixel Spacing
    double escala_tela;
    double largura_visor;
    // The letters are in the order left, right, top, bottom of the picture as shown.
    std::optional<letras_orientacao> letras;
    std::optional<barra_escala> barra;
};

class marcas : public testing::TestWithParam<caso_marcas> {};

// Only the letters and the bar are compared here; the corner lines have their own cases above.
TEST_P(marcas, letras_e_barra)
{
    const auto& c = GetParam();
    conjunto_exame ds;
    if (c.orientacao) ds.definir("ImageOrientationPatient", *c.orientacao);
    if (c.espacamento) ds.definir("PixelSpacing", *c.espacamento);
    estado_na_imagem estado;
    estado.transformacao_exibida = teste::aplicar_teclas(c.teclas);
    estado.escala_tela = c.escala_tela;
    // The calibration is read from the exam, so the spacing has to be defined before this line;
    // without it the bar is expected to be absent.
    estado.calibracao_exame = calibracao_pixel(ds);
    estado.largura_visor = c.largura_visor;
    const auto texto = montar_texto_na_imagem(ds, estado);
    EXPECT_EQ(texto.orientacao, c.letras);
    EXPECT_EQ(texto.barra, c.barra);
}

// The C++ escapes yield single backslashes, the DICOM separator between values. Rows run towards
// the patient's left and columns towards the back, so the unturned picture shows R at its left
// edge and A at its top.
const std::string axial = "1\\0\\0\\0\\1\\0";

// The bar pairs millimetres with their length on the canvas: at 0.5 mm per pixel and scale 1, 100
// mm take 200 pixels. In girado the row spacing of 0.5 lies across after the turn, so 20 mm are 40
// image pixels, or 80 at scale 2; the unturned 0.25 would give 160. The mirrored case swaps L and
// R and leaves A and P alone.
INSTANTIATE_TEST_SUITE_P(
    tabela, marcas,
    testing::Values(
        caso_marcas{"nada", std::nullopt, "", std::nullopt, 1, 1000, std::nullopt, std::nullopt},
        caso_marcas{"axial_calibrado", axial, "", "0.5\\0.5", 1, 1000, letras_orientacao{"R", "L", "A", "P"},
                    barra_escala{100, 200}},
        // The transform reaches the letters and the bar: a quarter turn
        // puts the rows' spacing across.
        caso_marcas{"girado", axial, "R", "0.5\\0.25", 2, 500, letras_orientacao{"P", "A", "R", "L"},
                    barra_escala{20, 80}},
        caso_marcas{"orientacao_sem_calibracao", axial, "H", std::nullopt, 1, 1000,
                    letras_orientacao{"L", "R", "A", "P"}, std::nullopt},
        caso_marcas{"calibrado_sem_orientacao", std::nullopt, "", "1\\1", 3, 600, std::nullopt,
                    barra_escala{20, 60}},
        caso_marcas{"orientacao_invalida", "1\\0\\0", "", std::nullopt, 1, 1000, std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<caso_marcas>& info) { return info.param.nome; });

// The label comes from the length in millimetres; the 37.5 is the drawn length and must not show
// up in it.
TEST(rotulo_barra, milimetros) { EXPECT_EQ(rotulo_barra({10, 37.5}), "10 mm"); }

} // namespace
} // namespace mirevo
