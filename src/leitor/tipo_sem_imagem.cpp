/*
 * Maps a SOP Class UID to a sentence for the user: padding is trimmed, the table is searched in
 * order and the first match names the kind of file.
 */
#include "tipo_sem_imagem.h"

#include <array>
#include <string>
#include <utility>

namespace mirevo {

namespace {

// The most specific prefix comes first; a prefix ends with a dot.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> tipos{{
    {"1.2.840.10008.1.3.10", "o índice de um CD (DICOMDIR)"},
    {"1.2.840.10008.5.1.4.1.1.88.59", "uma seleção de imagens-chave"},
    {"1.2.840.10008.5.1.4.1.1.88.", "um relatório estruturado (SR)"},
    {"1.2.840.10008.5.1.4.1.1.104.1", "um documento PDF"},
    {"1.2.840.10008.5.1.4.1.1.104.", "um documento encapsulado"},
    {"1.2.840.10008.5.1.4.1.1.11.", "um estado de apresentação"},
    {"1.2.840.10008.5.1.4.1.1.481.2", "uma dose RT"},
    {"1.2.840.10008.5.1.4.1.1.481.3", "uma estrutura RT"},
    {"1.2.840.10008.5.1.4.1.1.481.5", "um plano RT"},
    {"1.2.840.10008.5.1.4.1.1.481.8", "um plano RT de íons"},
    {"1.2.840.10008.5.1.4.1.1.481.", "um objeto de radioterapia (RT)"},
    {"1.2.840.10008.5.1.4.1.1.9.", "um traçado (ECG ou outro sinal)"},
    {"1.2.840.10008.5.1.4.1.1.66.", "uma segmentação ou registro espacial"},
    {"1.2.840.10008.5.1.4.1.1.67", "um mapa de valores"},
}};

// "1.2.840.10008.5.1.4.1.1.88." accepts any UID below it, while "1.2.840.10008.5.1.4.1.1.67"
// accepts only itself.
bool casa(std::string_view uid, std::string_view padrao)
{
    return padrao.ends_with('.') ? uid.starts_with(padrao) : uid == padrao;
}

} // namespace

// DICOM pads UIDs of odd length with a null byte. The key image UID ending in 88.59 has 29
// characters, so without the trimming its exact comparison would fail.
std::string mensagem_sem_imagem(std::string_view classe_sop)
{
    while (!classe_sop.empty() && (classe_sop.back() == ' ' || classe_sop.back() == '\0')) classe_sop.remove_suffix(1);
    // The first match wins: placed after "88.", the entry for 88.59 would never be reached.
    for (const auto& [uid, tipo] : tipos)
        if (casa(classe_sop, uid)) return "o arquivo é " + std::string(tipo) + ", um tipo que o Mirevo ainda não exibe";
    return "o arquivo não contém uma imagem";
}

} // namespace mirevo
