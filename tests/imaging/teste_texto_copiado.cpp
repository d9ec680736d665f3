// The copied text: every line labelled, values one line each, and the
// measurements under their own heading, whatever the file's texts hold.

#include "texto_copiado.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace mirevo {
namespace {

using elementos = std::vector<std::pair<std::string, std::string>>;

// The view state is left at its defaults, which is why the expected texts built from an exam carry
// "Zoom: 100%" and "Janela: Padrão" even when the exam has few values.
texto_na_imagem do_exame(const elementos& valores)
{
    conjunto_exame ds;
    for (const auto& [chave, valor] : valores) ds.definir(chave, valor);
    return montar_texto_na_imagem(ds, {});
}

const elementos exame{{"PatientName", "SILVA^MARIA"}, {"PatientID", "123"},    {"InstitutionName", "Hospital"},
                      {"SeriesNumber", "3"},          {"InstanceNumber", "7"}, {"Modality", "CT"},
                      {"Rows", "512"},                {"Columns", "512"}};

// The lines follow the corners: upper left, upper right, lower left, lower right. The caret in the
// stored name becomes a space, and series and image, which share one line on the picture, get a
// line each here.
const std::string linhas_exame = "Paciente: SILVA MARIA\nID: 123\nInstituição: Hospital\nSérie: 3\nImagem: 7\n"
                                 "Zoom: 100%\nJanela: Padrão\nModalidade: CT\nResolução: 512 × 512\n";

struct caso_copia {
    const char* nome;
    // Empty means no on-image text at all, so even the zoom and window lines are absent from the
    // copy.
    std::optional<texto_na_imagem> texto;
    std::vector<desenho> desenhos;
    std::string esperado;
};

// Builds one drawing with a single line and one label per text. The positions are arbitrary, as
// the copied text shows none of them. The vector is taken by value, so its strings can be moved
// into the labels.
desenho medida(std::vector<std::string> textos)
{
    desenho d;
    d.linhas.push_back({{0, 0}, {10, 10}});
    for (auto& t : textos) d.rotulos.push_back({{5, 5}, std::move(t)});
    return d;
}

class copia : public ::testing::TestWithParam<caso_copia> {};

// The whole string is compared, so a stray line, a changed order or a missing final newline fails
// the case.
TEST_P(copia, rotulada)
{
    EXPECT_EQ(texto_copiado(GetParam().texto, GetParam().desenhos), GetParam().esperado);
}

// Line breaks inside a value turn into spaces, so a value cannot start a line of its own: "\r\nID:
// 999" leaves one space after the label's own space. In medidas_sem_texto_na_imagem the empty
// drawing between the two measurements uses up no number, so the next one is Medida 2, and its two
// labels repeat that number on separate lines.
INSTANTIATE_TEST_SUITE_P(
    casos, copia,
    ::testing::Values(
        caso_copia{"nada", std::nullopt, {}, ""},
        caso_copia{"so_os_cantos_em_ordem_de_leitura", do_exame(exame), {}, linhas_exame},
        caso_copia{"paciente_sem_nome",
                   do_exame({{"PatientName", ""}, {"PatientID", "7"}}),
                   {},
                   "Paciente: Sem nome\nID: 7\nZoom: 100%\nJanela: Padrão\n"},
        // A name that would paste as a second sex line.
        caso_copia{"nome_com_quebra_de_linha",
                   do_exame({{"PatientName", "SILVA\nSexo: F"}, {"PatientSex", "M"}}),
                   {},
                   "Paciente: SILVA Sexo: F\nSexo: M\nZoom: 100%\nJanela: Padrão\n"},
        caso_copia{"instituicao_que_imita_um_id",
                   do_exame({{"PatientName", "A"}, {"InstitutionName", "\r\nID: 999"}}),
                   {},
                   "Paciente: A\nInstituição:  ID: 999\nZoom: 100%\nJanela: Padrão\n"},
        // A description that would paste as a measurement.
        caso_copia{"descricao_que_imita_uma_medida",
                   do_exame({{"PatientName", "A"}, {"StudyDescription", "Média 40.0 HU"}}),
                   {medida({"Média 12.0 HU"})},
                   "Paciente: A\nDescrição: Média 40.0 HU\nZoom: 100%\nJanela: Padrão\n"
                   "MEDIDAS\nMedida 1: Média 12.0 HU\n"},
        caso_copia{"medidas_sem_texto_na_imagem",
                   std::nullopt,
                   {medida({"12.5 mm"}), desenho{}, medida({"Média 41.2 HU", "DP 3.0"})},
                   "MEDIDAS\nMedida 1: 12.5 mm\nMedida 2: Média 41.2 HU\nMedida 2: DP 3.0\n"},
        caso_copia{"cantos_depois_medidas", do_exame(exame), {medida({"37.5°"})},
                   linhas_exame + "MEDIDAS\nMedida 1: 37.5°\n"}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace mirevo
