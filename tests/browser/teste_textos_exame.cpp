/*
 * Checks the texts made from an exam's fields: the summary box, the short preview, a single
 * cleaned value and a formatted measurement. Cases are plain lists of keyword and value; montar
 * turns such a list into the data set that the functions under test take, and linhas_de cuts a
 * result back into rows where a test looks at rows rather than at the whole text. The
 * parameterised suites each pair a case struct with one test body, and the case's nome becomes the
 * test's suffix. The summary tests also walk mirevo::tags_interesse in step with the output, so
 * the order of that table is part of what they fix.
 */
#include "textos_exame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using elementos = std::vector<std::pair<std::string, std::string>>;

// A keyword left out of the list stays undefined in the data set, which is not the same as one
// listed with an empty value: the cases below expect "N/A" for the first and nothing after the
// label for the second.
mirevo::conjunto_exame montar(const elementos& lista)
{
    mirevo::conjunto_exame ds;
    for (const auto& [chave, valor] : lista) ds.definir(chave, valor);
    return ds;
}

// Blank rows inside the text are kept as empty strings, but a final line break adds no extra row:
// "a\n\nb\n" gives "a", "" and "b". Callers that care about the last break have to check it
// themselves.
std::vector<std::string> linhas_de(const std::string& texto)
{
    std::vector<std::string> linhas;
    std::istringstream entrada(texto);
    for (std::string linha; std::getline(entrada, linha);) linhas.push_back(linha);
    return linhas;
}

// Rows and Columns differ on purpose in value, so that swapping them would show as 256 x 512. The
// doubled backslash is a single one in the value, between the two spacings.
const elementos exame_completo{
    {"PatientName", "DOE^JOHN"},
    {"PatientID", "12345"},
    {"PatientBirthDate", "19800102"},
    {"PatientSex", "M"},
    {"Modality", "CT"},
    {"ContentDate", "20240315"},
    {"StudyDescription", "TORAX"},
    {"InstitutionName", "HOSPITAL CENTRAL"},
    {"Rows", "512"},
    {"Columns", "256"},
    {"PixelSpacing", "0.5\\0.7"},
    {"SliceThickness", "1.25"},
    {"KVP", "120"},
    {"Exposure", "200"},
};

TEST(texto_resumo, exame_completo_em_ordem)
{
    // Fourteen fields give thirteen labelled rows, because Rows and Columns share one; the two
    // separators bring the box to fifteen. A separator is 22 hyphens, as wide as the heading.
    const std::string esperado =
        "--- DADOS DO EXAME ---\n"
        "\n"
        "Paciente: DOE^JOHN\n"
        "ID: 12345\n"
        "Data Nasc.: 19800102\n"
        "Sexo: M\n"
        "----------------------\n"
        "Modalidade: CT\n"
        "Data Exame: 20240315\n"
        "Descrição: TORAX\n"
        "Hospital: HOSPITAL CENTRAL\n"
        "----------------------\n"
        "Resolução: 512 x 256\n"
        "Espaçamento: 0.5\\0.7\n"
        "Espessura: 1.25\n"
        "KV (Tensão): 120\n"
        "Exposição: 200\n";
    EXPECT_EQ(mirevo::texto_resumo(montar(exame_completo)), esperado);
}

TEST(tags_interesse, separadores_sem_palavra_chave)
{
    // Counted from zero, rows 0 to 3 describe the patient and rows 5 to 8 the study, so the
    // separators sit at 4 and 9. The label stored there is shorter than the 22 hyphens that the
    // summary prints.
    for (std::size_t i : {4u, 9u}) {
        EXPECT_EQ(mirevo::tags_interesse[i].rotulo, "-----------");
        EXPECT_TRUE(mirevo::tags_interesse[i].palavra_chave.empty());
    }
}

struct caso_estrutura {
    const char* nome;
    elementos dados;
};

class estrutura_resumo : public testing::TestWithParam<caso_estrutura> {};

// Whatever the exam holds, the box has the heading, a blank line and then
// exactly fifteen lines, each closed by a line break.
TEST_P(estrutura_resumo, quinze_linhas_apos_cabecalho)
{
    const std::string texto = mirevo::texto_resumo(montar(GetParam().dados));
    // rfind with position 0 tests for a prefix without searching further. It has to be an ASSERT:
    // the substr below throws if the text is shorter than the heading.
    ASSERT_EQ(texto.rfind("--- DADOS DO EXAME ---\n\n", 0), 0u);
    // linhas_de returns the same fifteen rows with or without the last line break, so the break
    // needs a check of its own.
    ASSERT_EQ(texto.back(), '\n');
    const auto linhas = linhas_de(texto.substr(std::string("--- DADOS DO EXAME ---\n\n").size()));
    // Stops the test before the loop uses the same index on the rows and on tags_interesse.
    ASSERT_EQ(linhas.size(), 15u);
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const auto& linha = mirevo::tags_interesse[i];
        // An empty keyword, not the label's text, marks a separator. The texto_com_hifens case
        // depends on this: a description made of hyphens must still be printed after its own
        // label.
        if (linha.palavra_chave.empty())
            EXPECT_EQ(linhas[i], std::string(22, '-'));
        else
            EXPECT_EQ(linhas[i].rfind(std::string(linha.rotulo) + ": ", 0), 0u) << linhas[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    casos, estrutura_resumo,
    testing::Values(caso_estrutura{"vazio", {}}, caso_estrutura{"completo", exame_completo},
                    caso_estrutura{"texto_com_hifens", {{"StudyDescription", "-----------"}}}),
    [](const auto& info) { return std::string(info.param.nome); });

struct caso_linha {
    const char* nome;
    elementos dados;
    std::string linha;
};

class linha_resumo : public testing::TestWithParam<caso_linha> {};

TEST_P(linha_resumo, aparece_no_resumo)
{
    // The search compares whole rows, so "Descrição: " matches only when nothing follows the
    // label, and "Hospital: N/A" does not match a longer row.
    const auto linhas = linhas_de(mirevo::texto_resumo(montar(GetParam().dados)));
    EXPECT_NE(std::find(linhas.begin(), linhas.end(), GetParam().linha), linhas.end())
        << "procurada: " << GetParam().linha;
}

// Each half of the resolution falls back to N/A on its own, and each is cleaned on its own: "5\t1"
// and "2\r6" give "5 1 x 2 6". Unlike the preview, the summary keeps the carets of a name and the
// digits of a date as they were stored.
INSTANTIATE_TEST_SUITE_P(
    casos, linha_resumo,
    testing::Values(
        caso_linha{"hospital_ausente", {{"Modality", "CT"}}, "Hospital: N/A"},
        caso_linha{"linhas_sem_colunas", {{"Rows", "512"}}, "Resolução: 512 x N/A"},
        caso_linha{"colunas_sem_linhas", {{"Columns", "256"}}, "Resolução: N/A x 256"},
        caso_linha{"sem_resolucao", {}, "Resolução: N/A x N/A"},
        caso_linha{"data_como_gravada", {{"PatientBirthDate", "19800102"}}, "Data Nasc.: 19800102"},
        caso_linha{"nome_mantem_circunflexos", {{"PatientName", "DOE^JOHN^^"}}, "Paciente: DOE^JOHN^^"},
        caso_linha{"nome_utf8", {{"PatientName", "JOÃO^CONCEIÇÃO"}}, "Paciente: JOÃO^CONCEIÇÃO"},
        caso_linha{"nome_cirilico", {{"PatientName", "ИВАНОВ^ПЁТР"}}, "Paciente: ИВАНОВ^ПЁТР"},
        caso_linha{"multivalorado", {{"PixelSpacing", "0.5\\0.5"}}, "Espaçamento: 0.5\\0.5"},
        caso_linha{"presente_vazio", {{"StudyDescription", ""}}, "Descrição: "},
        caso_linha{"vazio_nao_e_ausente", {{"InstitutionName", ""}}, "Hospital: "},
        caso_linha{"quebra_no_valor_vira_espaco", {{"StudyDescription", "TORAX\nSexo: F"}}, "Descrição: TORAX Sexo: F"},
        caso_linha{"colunas_tambem_limpas", {{"Rows", "5\t1"}, {"Columns", "2\r6"}}, "Resolução: 5 1 x 2 6"}),
    [](const auto& info) { return std::string(info.param.nome); });

struct caso_preview {
    const char* nome;
    elementos dados;
    std::string esperado;
};

class info_preview : public testing::TestWithParam<caso_preview> {};

TEST_P(info_preview, texto_exato)
{
    EXPECT_EQ(mirevo::texto_info_preview(montar(GetParam().dados)), GetParam().esperado);
}

// A date is rearranged only when it has exactly eight characters after cleaning: 19800102 becomes
// 02/01/1980, whatever the characters are. "198001é" is eight bytes but seven characters, and
// "1980\t\n02" shrinks to the seven of "1980 02", so both stay as they are. Carets in a name
// become one space each and are not merged, which is why "DOE^JOHN^^" ends in two spaces, while
// the two line feeds in linhas_falsas_no_nome leave a single one.
INSTANTIATE_TEST_SUITE_P(
    casos, info_preview,
    testing::Values(
        caso_preview{"completo",
                     {{"PatientName", "DOE^JOHN"}, {"PatientSex", "M"}, {"PatientBirthDate", "19800102"}},
                     "Nome: DOE JOHN\n\nSexo: M\n\nNascimento: 02/01/1980"},
        caso_preview{"tudo_ausente", {}, "Nome: N/A\n\nSexo: N/A\n\nNascimento: N/A"},
        caso_preview{"circunflexos_finais_viram_espacos",
                     {{"PatientName", "DOE^JOHN^^"}},
                     "Nome: DOE JOHN  \n\nSexo: N/A\n\nNascimento: N/A"},
        caso_preview{"nome_utf8",
                     {{"PatientName", "JOÃO^CONCEIÇÃO"}, {"PatientSex", "F"}},
                     "Nome: JOÃO CONCEIÇÃO\n\nSexo: F\n\nNascimento: N/A"},
        caso_preview{"data_de_quatro_caracteres",
                     {{"PatientBirthDate", "1980"}},
                     "Nome: N/A\n\nSexo: N/A\n\nNascimento: 1980"},
        caso_preview{"oito_caracteres_nao_numericos",
                     {{"PatientBirthDate", "ABCDEFGH"}},
                     "Nome: N/A\n\nSexo: N/A\n\nNascimento: GH/EF/ABCD"},
        caso_preview{"oito_caracteres_acentuados",
                     {{"PatientBirthDate", "ÀÁÂÃÄÅÆÇ"}},
                     "Nome: N/A\n\nSexo: N/A\n\nNascimento: ÆÇ/ÄÅ/ÀÁÂÃ"},
        caso_preview{"oito_bytes_sete_caracteres",
                     {{"PatientBirthDate", "198001é"}},
                     "Nome: N/A\n\nSexo: N/A\n\nNascimento: 198001é"},
        caso_preview{"nove_caracteres",
                     {{"PatientBirthDate", "198001021"}},
                     "Nome: N/A\n\nSexo: N/A\n\nNascimento: 198001021"},
        caso_preview{"linhas_falsas_no_nome",
                     {{"PatientName", "DOE^JOHN\n\nSexo: F"}, {"PatientSex", "M"}},
                     "Nome: DOE JOHN Sexo: F\n\nSexo: M\n\nNascimento: N/A"},
        caso_preview{"data_com_controles",
                     {{"PatientBirthDate", "1980\t\n02"}},
                     "Nome: N/A\n\nSexo: N/A\n\nNascimento: 1980 02"},
        caso_preview{"valores_vazios",
                     {{"PatientName", ""}, {"PatientSex", ""}, {"PatientBirthDate", ""}},
                     "Nome: \n\nSexo: \n\nNascimento: "}),
    [](const auto& info) { return std::string(info.param.nome); });

// A value longer than the limit: `n` copies of `unidade`.
std::string repetido(const std::string& unidade, std::size_t n)
{
    std::string s;
    // One allocation for the whole result; the largest use here is 3 bytes times 5 * 1024 * 1024.
    s.reserve(unidade.size() * n);
    for (std::size_t i = 0; i < n; ++i) s += unidade;
    return s;
}

struct caso_exibivel {
    const char* nome;
    // The value with a NUL is built with an explicit length, since a plain literal would end at
    // the NUL. Literals are split before a following "b" or "c" because a hex escape takes every
    // hex digit after it: "\x85b" would be read as one escape.
    std::string valor;
    // Counts characters, not bytes, and leaves out the ellipsis: 300 "ç" with a limit of 256 give
    // 256 of them, 512 bytes, and then "…". A value of exactly 256 characters gets no ellipsis.
    std::size_t limite;
    std::string esperado;
};

class valor_exibivel : public testing::TestWithParam<caso_exibivel> {};

TEST_P(valor_exibivel, uma_linha_e_limitado)
{
    // Combining marks are capped at three in a row and the count restarts at the next base
    // character: "e" with 300 marks keeps three, and the "x" after it again keeps three of its
    // five.
    EXPECT_EQ(mirevo::valor_exibivel(GetParam().valor, GetParam().limite), GetParam().esperado);
}

// Control characters, line and paragraph separators and direction marks turn into spaces, and a
// run of them together with real spaces becomes one space; a no-break space stays. Broken UTF-8
// turns into U+FFFD without taking the valid bytes after it: 0xF4 followed by a line feed gives
// U+FFFD and a space. The number of marks depends on the bytes: 0xC0 0x8A gives two, while 0xE0
// 0x80 0x8A, a surrogate or a value past 10FFFF gives one.
INSTANTIATE_TEST_SUITE_P(
    casos, valor_exibivel,
    testing::Values(
        caso_exibivel{"comum", "DOE^JOHN", 256, "DOE^JOHN"},
        caso_exibivel{"quebras_de_linha", "A\nSexo: F\r\nNome: OUTRO", 256, "A Sexo: F Nome: OUTRO"},
        caso_exibivel{"tab_esc_del", "a\tb\x1b[2Jc\x7f", 256, "a b [2Jc "},
        caso_exibivel{"nul", std::string("a\0b", 3), 256, "a b"},
        caso_exibivel{"c1_e_nel", "a\xc2\x85" "b\xc2\x9b" "c", 256, "a b c"},
        caso_exibivel{"separadores_unicode", "a\u2028" "b\u2029" "c", 256, "a b c"},
        caso_exibivel{"bidi", "\u202eFEDCBA\u202c \u2066x\u2069\u200f\u061c", 256, " FEDCBA x "},
        caso_exibivel{"acentos_ficam", "JOÃO\u00a0ÇÉ", 256, "JOÃO\u00a0ÇÉ"},
        caso_exibivel{"exatamente_no_limite", repetido("a", 256), 256, repetido("a", 256)},
        caso_exibivel{"um_alem_do_limite", repetido("a", 257), 256, repetido("a", 256) + "…"},
        caso_exibivel{"corta_por_caracteres", repetido("ç", 300), 256, repetido("ç", 256) + "…"},
        caso_exibivel{"sessenta_kb", repetido("X", 60 * 1024), 256, repetido("X", 256) + "…"},
        caso_exibivel{"resumo_1024", repetido("é", 5000), 1024, repetido("é", 1024) + "…"},
        caso_exibivel{"utf8_invalido_vira_substituto", "a\xff\xfe" "b", 256, "a\uFFFD\uFFFD" "b"},
        caso_exibivel{"sequencia_cortada_no_fim", "ab\xe2\x80", 256, "ab\uFFFD"},
        // A lead byte must not swallow the line feed after it.
        caso_exibivel{"quebra_escondida_apos_byte_lider", "JOAO\xf4\nSexo: F\xf4\nID: 999", 256,
                      "JOAO\uFFFD Sexo: F\uFFFD ID: 999"},
        caso_exibivel{"forma_longa_demais", "a\xc0\x8a" "b\xe0\x80\x8a" "c", 256, "a\uFFFD\uFFFD" "b\uFFFD" "c"},
        caso_exibivel{"surrogate", "a\xed\xa0\x80" "b", 256, "a\uFFFD" "b"},
        caso_exibivel{"acima_de_10ffff", "a\xf4\x90\x80\x80" "b", 256, "a\uFFFD" "b"},
        caso_exibivel{"quatro_bytes_validos", "a\U0001F4C2" "b", 256, "a\U0001F4C2" "b"},
        // Spaces that would wrap into fake lines in a narrow box.
        caso_exibivel{"espacos_em_sequencia", "JOAO" + repetido(" ", 60) + "Sexo: F" + repetido(" ", 60) + "ID: 999", 256,
                      "JOAO Sexo: F ID: 999"},
        caso_exibivel{"controles_e_espacos_juntos", "a \t\n b", 256, "a b"},
        caso_exibivel{"tres_marcas_ficam", "e\u0301\u0302\u0323x", 256, "e\u0301\u0302\u0323x"},
        caso_exibivel{"marcas_alem_de_tres", "e" + repetido("\u0301", 300) + "x" + repetido("\u0300", 5), 256,
                      "e\u0301\u0301\u0301x\u0300\u0300\u0300"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A name crafted to draw lines of its own, or to be huge, stays one line of
// bounded length in both texts; the 15 MB one is processed whole.
struct caso_nome_hostil {
    const char* nome;
    std::string valor;
};

class nome_hostil : public testing::TestWithParam<caso_nome_hostil> {};

TEST_P(nome_hostil, uma_linha_limitada)
{
    const auto ds = montar({{"PatientName", GetParam().valor}, {"PatientSex", "M"}});
    const auto preview = linhas_de(mirevo::texto_info_preview(ds));
    // Three labelled rows with a blank row between each pair. One line feed surviving from the
    // name would raise the count.
    ASSERT_EQ(preview.size(), 5u);
    EXPECT_EQ(preview[0].rfind("Nome: ", 0), 0u);
    // The bound is in bytes: 6 for the label, 256 for the name and 3 for the ellipsis in UTF-8. It
    // works at one byte per character because the names used here are ASCII.
    EXPECT_LE(preview[0].size(), std::string("Nome: ").size() + 256 + std::string("…").size());
    EXPECT_EQ(preview[2], "Sexo: M");
    EXPECT_EQ(preview[4], "Nascimento: N/A");
    const auto resumo = linhas_de(mirevo::texto_resumo(ds));
    // Heading, blank row and the fifteen rows of the box.
    ASSERT_EQ(resumo.size(), 17u);
    // The summary allows 1024 characters, and the bound grants each the four bytes that UTF-8 may
    // need.
    EXPECT_LE(resumo[2].size(), std::string("Paciente: ").size() + 1024 * 4 + std::string("…").size());
    // The name is at index 2, followed by ID and birth date, so the real sex is at 5; a forged row
    // would push it down.
    EXPECT_EQ(resumo[5], "Sexo: M");
}

// The sizes are 5 * 12 * 1024 = 61440 bytes and 3 * 5 * 1024 * 1024 = 15728640 bytes. The last has
// a line feed after every two letters, so cleaning and cutting are both exercised.
INSTANTIATE_TEST_SUITE_P(
    casos, nome_hostil,
    testing::Values(caso_nome_hostil{"linhas_falsas", "DOE^JOHN\n\nSexo: F\n\nNome: OUTRO PACIENTE"},
                    caso_nome_hostil{"sessenta_kb", repetido("NOME^", 12 * 1024)},
                    caso_nome_hostil{"quinze_mb_com_quebras", repetido("AB\n", 5 * 1024 * 1024)}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(info_preview_vazio, rotulos_sem_valores)
{
    // The same text that the preview gives for three empty values, and not the "N/A" of absent
    // ones.
    EXPECT_EQ(mirevo::texto_info_preview_vazio(), "Nome: \n\nSexo: \n\nNascimento: ");
}

struct caso_medida {
    const char* nome;
    double valor;
    mirevo::unidade_medida unidade;
    std::string texto;
};

class texto_medida : public testing::TestWithParam<caso_medida> {};

TEST_P(texto_medida, duas_casas_e_unidade)
{
    EXPECT_EQ(mirevo::texto_medida(GetParam().valor, GetParam().unidade), GetParam().texto);
}

// Ordinary values are rounded to two decimals. For 1e300, fixed notation would need 301 digits
// before the point, so scientific notation with three decimals is expected.
INSTANTIATE_TEST_SUITE_P(
    casos, texto_medida,
    testing::Values(caso_medida{"milimetros", 12.345, mirevo::unidade_medida::mm, "12.35 mm"},
                    caso_medida{"pixels", 523.786, mirevo::unidade_medida::px, "523.79 px"},
                    caso_medida{"zero", 0.0, mirevo::unidade_medida::px, "0.00 px"},
                    // A crafted pixel spacing: a whole number, not 63 of its digits.
                    caso_medida{"enorme", 1e300, mirevo::unidade_medida::mm, "1.000e+300 mm"}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
