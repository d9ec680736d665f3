#include "textos_exame.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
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
    for (std::size_t i = 0; i < texto.size(); ++i)
        if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80) inicios.push_back(i);
    return inicios;
}

std::string data_dia_mes_ano(const std::string& nascimento)
{
    const auto inicios = inicios_caracteres(nascimento);
    if (inicios.size() != 8) return nascimento;
    auto trecho = [&](std::size_t primeiro, std::size_t fim) {
        const std::size_t de = inicios[primeiro];
        const std::size_t ate = fim < inicios.size() ? inicios[fim] : nascimento.size();
        return nascimento.substr(de, ate - de);
    };
    return trecho(6, 8) + "/" + trecho(4, 6) + "/" + trecho(0, 4);
}

// Length of the UTF-8 sequence a lead byte starts; 1 for a stray byte.
std::size_t comprimento_sequencia(unsigned char lider)
{
    if (lider >= 0xF0 && lider <= 0xF4) return 4;
    if (lider >= 0xE0 && lider <= 0xEF) return 3;
    if (lider >= 0xC2 && lider <= 0xDF) return 2;
    return 1;
}

// C0 and C1 controls, DEL, the line and paragraph separators and the
// bidirectional marks, embeddings, overrides and isolates, as UTF-8.
bool controle(std::string_view c)
{
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(c[i]); };
    if (c.size() == 1) return b(0) < 0x20 || b(0) == 0x7F;
    if (c.size() == 2) return (b(0) == 0xC2 && b(1) <= 0x9F) || (b(0) == 0xD8 && b(1) == 0x9C);
    if (c.size() != 3 || b(0) != 0xE2) return false;
    if (b(1) == 0x80) return b(2) == 0x8E || b(2) == 0x8F || (b(2) >= 0xA8 && b(2) <= 0xAE);
    return b(1) == 0x81 && b(2) >= 0xA6 && b(2) <= 0xA9;
}

std::string linhas_preview(std::string_view nome, std::string_view sexo, std::string_view nascimento)
{
    std::string texto = "Nome: ";
    texto.append(nome).append("\n\nSexo: ").append(sexo).append("\n\nNascimento: ").append(nascimento);
    return texto;
}

} // namespace

std::string valor_exibivel(std::string_view valor, std::size_t limite)
{
    std::string saida;
    saida.reserve(std::min(valor.size(), limite * 4 + 3));
    std::size_t caracteres = 0;
    for (std::size_t i = 0; i < valor.size();) {
        if (caracteres == limite) {
            saida += "…";
            break;
        }
        const std::size_t n = std::min(comprimento_sequencia(static_cast<unsigned char>(valor[i])), valor.size() - i);
        const std::string_view c = valor.substr(i, n);
        if (controle(c))
            saida += ' ';
        else
            saida += c;
        i += n;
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
        if (linha.rotulo == rotulo_separador) {
            texto += linha_separadora;
            texto += '\n';
            continue;
        }
        const auto exibir = [&](std::string_view chave) {
            return valor_exibivel(ds.valor(chave, ausente), limite_valor_resumo);
        };
        std::string valor = exibir(linha.palavra_chave);
        if (linha.palavra_chave == "Rows") valor += " x " + exibir("Columns");
        texto += linha.rotulo;
        texto += ": ";
        texto += valor;
        texto += '\n';
    }
    return texto;
}

std::string texto_info_preview(const conjunto_exame& ds)
{
    const auto exibir = [&](std::string_view chave) { return valor_exibivel(ds.valor(chave, ausente), limite_valor); };
    std::string nome = exibir("PatientName");
    for (char& c : nome)
        if (c == '^') c = ' ';
    return linhas_preview(nome, exibir("PatientSex"), data_dia_mes_ano(exibir("PatientBirthDate")));
}

std::string texto_info_preview_vazio()
{
    return linhas_preview("", "", "");
}

std::string texto_medida(double valor, unidade_medida unidade)
{
    char numero[64];
    std::snprintf(numero, sizeof numero, "%.2f", valor);
    return std::string(numero) + (unidade == unidade_medida::mm ? " mm" : " px");
}

} // namespace mirevo
