#include "textos_exame.h"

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

} // namespace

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
        std::string valor = ds.valor(linha.palavra_chave, ausente);
        if (linha.palavra_chave == "Rows") valor += " x " + ds.valor("Columns", ausente);
        texto += linha.rotulo;
        texto += ": ";
        texto += valor;
        texto += '\n';
    }
    return texto;
}

std::string texto_info_preview(const conjunto_exame& ds)
{
    std::string nome = ds.valor("PatientName", ausente);
    for (char& c : nome)
        if (c == '^') c = ' ';
    const std::string sexo = ds.valor("PatientSex", ausente);
    const std::string nascimento = data_dia_mes_ano(ds.valor("PatientBirthDate", ausente));
    return "Nome: " + nome + "\n\nSexo: " + sexo + "\n\nNascimento: " + nascimento;
}

} // namespace mirevo
