/*
 * Builds the texts about an exam: the summary, the preview's patient lines and a measurement's
 * label, with the helpers that make dates, names and values readable. Element values go through
 * valor_exibivel before they join a text, so each stays on one line and within its limit. The
 * preview reorders the date and replaces "^" after that filter, while the summary shows the
 * filtered value directly. The order of tags_interesse is the order of the summary's lines.
 */
#include "textos_exame.h"

#include "numero_medido.h"
#include "utf8.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace mirevo {

namespace {

constexpr std::string_view rotulo_separador = "-----------";
constexpr std::string_view linha_separadora = "----------------------";
constexpr std::string_view ausente = "N/A";

// Offsets of the first byte of each UTF-8 character, so the birth date is
// cut by characters: a value like "1980ção" must not be split mid-letter.
std::vector<std::size_t> inicios_caracteres(std::string_view texto)
{
    std::vector<std::size_t> inicios;
    // A UTF-8 continuation byte has the form 10xxxxxx; any other byte starts a character, so "ção"
    // gives offsets 0, 2 and 4.
    for (std::size_t i = 0; i < texto.size(); ++i)
        if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80) inicios.push_back(i);
    return inicios;
}

// C0 and C1 controls, DEL, the line and paragraph separators and the
// bidirectional marks, embeddings, overrides and isolates.
bool controle(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F
        || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}


// Marks drawn over or under the character before them.
bool combinante(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF)
        || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// Real text stacks two or three marks on a letter (Vietnamese); hundreds
// would climb out of the line over the text above it.
constexpr int max_marcas_por_caractere = 3;

std::string linhas_preview(std::string_view nome, std::string_view sexo, std::string_view nascimento)
{
    std::string texto = "Nome: ";
    texto.append(nome).append("\n\nSexo: ").append(sexo).append("\n\nNascimento: ").append(nascimento);
    return texto;
}

} // namespace

std::string data_dia_mes_ano(const std::string& nascimento)
{
    const auto inicios = inicios_caracteres(nascimento);
    // Other lengths come back unchanged, which lets the preview pass "N/A" through here.
    if (inicios.size() != 8) return nascimento;
    auto trecho = [&](std::size_t primeiro, std::size_t fim) {
        const std::size_t de = inicios[primeiro];
        // The eighth character has no following offset, so a range that ends with it runs to the
        // end of the string.
        const std::size_t ate = fim < inicios.size() ? inicios[fim] : nascimento.size();
        return nascimento.substr(de, ate - de);
    };
    return trecho(6, 8) + "/" + trecho(4, 6) + "/" + trecho(0, 4);
}

std::string valor_exibivel(std::string_view valor, std::size_t limite)
{
    std::string saida;
    // A UTF-8 character takes at most four bytes and the closing "…" takes three.
    saida.reserve(std::min(valor.size(), limite * 4 + 3));
    std::size_t caracteres = 0;
    int marcas = 0;
    bool apos_espaco = false;
    for (std::size_t i = 0; i < valor.size();) {
        const ponto_codigo p = ler_utf8(valor, i);
        // Advances before any `continue`, so a dropped character is not read again.
        i += p.bytes;
        const bool branco = p.valor == ' ' || controle(p.valor);
        if (branco && apos_espaco) continue;
        // A mark raises the count and is dropped from the fourth on. Any other character resets
        // the count, and the comma's `false` lets it through. Dropped marks do not count towards
        // `limite`; kept ones do.
        if (combinante(p.valor) ? ++marcas > max_marcas_por_caractere : (marcas = 0, false)) continue;
        // Tested only once another character is due, so a value of exactly `limite` characters
        // gets no "…"; with a limit of 3, "abcd" gives "abc…".
        if (caracteres == limite) {
            saida += "…";
            break;
        }
        if (branco) saida += ' ';
        else anexar_utf8(saida, p.valor);
        apos_espaco = branco;
        ++caracteres;
    }
    return saida;
}

const std::array<linha_interesse, 15> tags_interesse{{
    {"Paciente", "PatientName"},
    {"ID", "PatientID"},
    {"Data Nasc.", "PatientBirthDate"},
    {"Sexo", "PatientSex"},
    {rotulo_separador, ""},
    {"Modalidade", "Modality"},
    {"Data Exame", "ContentDate"},
    {"Descrição", "StudyDescription"},
    {"Hospital", "InstitutionName"},
    {rotulo_separador, ""},
    {"Resolução", "Rows"},
    {"Espaçamento", "PixelSpacing"},
    {"Espessura", "SliceThickness"},
    {"KV (Tensão)", "KVP"},
    {"Exposição", "Exposure"},
}};

std::string texto_resumo(const conjunto_exame& ds)
{
    std::string texto = "--- DADOS DO EXAME ---\n\n";
    for (const auto& linha : tags_interesse) {
        // Separator rows are told by their label and skip the lookup, since they have no keyword.
        if (linha.rotulo == rotulo_separador) {
            texto += linha_separadora;
            texto += '\n';
            continue;
        }
        const auto exibir = [&](std::string_view chave) {
            return valor_exibivel(ds.valor(chave, ausente), limite_valor_resumo);
        };
        std::string valor = exibir(linha.palavra_chave);
        // Columns has no row of its own in the table: 512 and 640 read "512 x 640".
        if (linha.palavra_chave == "Rows") valor += " x " + exibir("Columns");
        texto += linha.rotulo;
        texto += ": ";
        texto += valor;
        texto += '\n';
    }
    return texto;
}

std::string nome_legivel(std::string nome)
{
    // "^" is ASCII and cannot be a byte of a longer UTF-8 character, so replacing byte by byte
    // keeps the text valid.
    std::replace(nome.begin(), nome.end(), '^', ' ');
    return nome;
}

std::string texto_info_preview(const conjunto_exame& ds)
{
    const auto exibir = [&](std::string_view chave) { return valor_exibivel(ds.valor(chave, ausente), limite_valor); };
    return linhas_preview(nome_legivel(exibir("PatientName")), exibir("PatientSex"),
                          data_dia_mes_ano(exibir("PatientBirthDate")));
}

std::string texto_info_preview_vazio()
{
    // Uses the same builder as the filled preview, so the labels and spacing cannot drift apart.
    return linhas_preview("", "", "");
}

std::string texto_medida(double valor, unidade_medida unidade)
{
    // Any unit other than mm is labelled as pixels.
    return numero_medido(valor, 2) + (unidade == unidade_medida::mm ? " mm" : " px");
}

} // namespace mirevo
