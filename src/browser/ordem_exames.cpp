/*
 * Turns each file found into its path of tree levels and sorts the files by comparing those paths.
 * niveis_de builds the levels, either from the DICOMDIR records above the file or from its
 * relative path; each level carries a key, which says whether two files share that node, and a
 * position, which says where the node goes among its siblings. ordenar_exames compares level by
 * level and lets the first differing key decide through antes. ordem_de_abertura runs the same
 * sort and keeps only the files that are present, so both orders agree.
 */
#include "ordem_exames.h"

#include "textos_exame.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace mirevo {

namespace {

// An Integer String as stored: spaces around it and a "+" allowed.
std::optional<long long> numero_de(std::string_view texto)
{
    while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
    while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
    // from_chars accepts neither a leading "+" nor spaces, so they are removed first.
    if (texto.starts_with('+')) texto.remove_prefix(1);
    long long valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    // The whole text must be the number: "12" gives 12, while "12A", an empty text or a value too
    // large for long long gives none.
    if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size()) return std::nullopt;
    return valor;
}

// " 7 " goes to group 0 with number 7; "7A" goes to group 1 and is ordered by its text, after
// everything that has a number.
posicao_no por_numero(std::string_view texto, std::uint32_t ordem)
{
    posicao_no p;
    p.ordem = ordem;
    if (const auto n = numero_de(texto)) p.numero = *n;
    else {
        p.grupo = 1;
        p.texto = texto;
    }
    return p;
}

std::string exibivel(std::string_view texto) { return valor_exibivel(texto, limite_valor); }

std::string nome_pessoa(std::string nome)
{
    // The caret separates the components of a DICOM person name: "SILVA^ANA" is shown as "SILVA
    // ANA".
    std::replace(nome.begin(), nome.end(), '^', ' ');
    return nome;
}

// "a · b", leaving out what is empty.
std::string unir(std::initializer_list<std::string> partes)
{
    std::string texto;
    for (const std::string& parte : partes) {
        if (parte.empty()) continue;
        if (!texto.empty()) texto += " · ";
        texto += parte;
    }
    return texto;
}

// Without a "/" rfind gives npos, and npos + 1 wraps to 0, so the whole name is returned.
std::string nome_base(const std::string& relativo) { return relativo.substr(relativo.rfind('/') + 1); }

// "ab" without GCC 12's false alarm on a literal prepended to a temporary.
std::string junto(std::string_view a, std::string_view b)
{
    std::string texto(a);
    texto.append(b);
    return texto;
}

// Only `texto` is made displayable here; callers pass `busca` already in the form it is to be
// searched in.
nivel_exame nivel(tipo_no tipo, std::string chave, posicao_no posicao, std::string texto, std::string busca)
{
    nivel_exame n;
    n.tipo = tipo;
    n.chave = std::move(chave);
    n.posicao = std::move(posicao);
    n.texto = exibivel(texto);
    n.busca = std::move(busca);
    return n;
}

// The record of index `i` (from 1) of a level, or an empty one: the indices
// come from the reader and are not trusted.
template <typename T>
const T& registro_acima(const std::vector<T>& nivel, std::uint32_t i)
{
    // Static, because a reference to it is returned and must outlive the call.
    static const T vazio{};
    return i >= 1 && i <= nivel.size() ? nivel[i - 1] : vazio;
}

// What the DICOMDIR's records above the file say, from the patient down.
std::vector<nivel_exame> niveis_dicomdir(const exame_encontrado& exame)
{
    const dicomdir_lido& d = *exame.diretorio;
    // `registro` counts from 0 and registro_acima from 1, hence the + 1. The links between levels
    // (series, study, patient) already count from 1, with 0 falling on the empty record.
    const registro_dicomdir& r = registro_acima(d.registros, exame.registro + 1);
    const serie_dicomdir& s = registro_acima(d.series, r.serie);
    // A link is followed only from a record that exists. When the series index is out of range,
    // study and patient both become 0, so the file still gets its four levels.
    const std::uint32_t e_i = r.serie >= 1 && r.serie <= d.series.size() ? s.estudo : 0;
    const estudo_dicomdir& e = registro_acima(d.estudos, e_i);
    const std::uint32_t p_i = e_i >= 1 && e_i <= d.estudos.size() ? e.paciente : 0;
    const paciente_dicomdir& p = registro_acima(d.pacientes, p_i);

    const std::string paciente = exibivel(nome_pessoa(p.nome));
    const std::string id = exibivel(p.id);
    const std::string descricao_estudo = exibivel(e.descricao);
    const std::string data = exibivel(data_dia_mes_ano(e.data));
    const std::string modalidade = exibivel(s.modalidade);
    const std::string descricao_serie = exibivel(s.descricao);
    const std::string numero_serie = exibivel(s.numero);
    const std::string instancia = exibivel(r.numero_instancia);
    const std::string arquivo = exibivel(nome_base(exame.relativo));
    const std::string especie = especie_registro(r.tipo);

    std::vector<nivel_exame> niveis;
    // Group, number and text are equal for all patients, so the order of the directory's records
    // decides.
    niveis.push_back(nivel(tipo_no::paciente, junto("p", std::to_string(p_i)), {0, 0, {}, p_i},
                           unir({paciente.empty() ? "Sem nome" : paciente, id.empty() ? "" : junto("ID ", id)}),
                           unir({paciente, id})));
    // A date of digits sorts as a number: 20240131 comes before 20240205. A study whose date is
    // not a plain number goes after the dated ones.
    niveis.push_back(nivel(tipo_no::estudo, junto("e", std::to_string(e_i)), por_numero(e.data, e_i),
                           unir({data.empty() ? "Sem data" : data, descricao_estudo}), descricao_estudo));
    niveis.push_back(nivel(tipo_no::serie, junto("s", std::to_string(r.serie)), por_numero(s.numero, r.serie),
                           unir({numero_serie.empty() ? "" : junto("Série ", numero_serie), modalidade, descricao_serie}),
                           unir({modalidade, descricao_serie})));
    posicao_no folha = por_numero(r.numero_instancia, 0);
    // Files with the same instance number are ordered by path; those without a number follow the
    // numbered ones, also by path, since this replaces the text por_numero kept.
    folha.texto = exame.relativo;
    niveis.push_back(nivel(tipo_no::registro, junto("i", exame.relativo), std::move(folha),
                           unir({instancia.empty() ? especie : especie + " " + instancia, arquivo}), {}));
    niveis.back().especie = especie;
    return niveis;
}

// A searched file, or one a CD's DICOMDIR leaves out: under its sub-folder,
// or under "Outros arquivos" after the CD's patients.
std::vector<nivel_exame> niveis_arquivo(const exame_encontrado& exame)
{
    const std::string& relativo = exame.relativo;
    std::vector<nivel_exame> niveis;
    const auto barra = relativo.rfind('/');
    if (exame.avulso) {
        // Group 2 comes after the patients, which are in group 0. The fixed key "o" gathers all
        // such files under one node.
        niveis.push_back(nivel(tipo_no::pasta, "o", {2, 0, {}, 0}, "Outros arquivos", "Outros arquivos"));
    } else if (barra != std::string::npos) {
        // The whole sub-folder path is a single level: "A/B/IM1" goes under one node "A/B", not
        // under "A" and then "B".
        const std::string pasta = relativo.substr(0, barra);
        // Files straight in the folder come before its sub-folders.
        niveis.push_back(nivel(tipo_no::pasta, junto("d", pasta), {1, 0, pasta, 0}, pasta, exibivel(pasta)));
    }
    const std::string arquivo = nome_base(relativo);
    // The key holds the full path, so equal names in different folders stay distinct; the position
    // needs only the name.
    niveis.push_back(nivel(tipo_no::registro, junto("i", relativo), {0, 0, arquivo, 0}, arquivo, exibivel(arquivo)));
    niveis.back().especie = "Arquivo";
    return niveis;
}

} // namespace

bool antes(const posicao_no& a, const posicao_no& b)
{
    // Text is compared only when group and number are equal, and the directory order only when the
    // texts tie as well.
    if (std::tie(a.grupo, a.numero) != std::tie(b.grupo, b.numero))
        return std::tie(a.grupo, a.numero) < std::tie(b.grupo, b.numero);
    if (const int c = comparar_natural(a.texto, b.texto); c != 0) return c < 0;
    return a.ordem < b.ordem;
}

std::string especie_registro(std::string_view tipo)
{
    static constexpr std::pair<std::string_view, std::string_view> especies[] = {
        {"IMAGE", "Imagem"},
        {"SR DOCUMENT", "Relatório (SR)"},
        {"ENCAP DOC", "Documento PDF"},
        {"PRESENTATION", "Estado de apresentação"},
        {"RT DOSE", "Dose RT"},
        {"RT STRUCTURE SET", "Estrutura RT"},
        {"RT PLAN", "Plano RT"},
        {"RT TREAT RECORD", "Registro de tratamento RT"},
        {"KEY OBJECT DOC", "Seleção de imagens-chave"},
        {"WAVEFORM", "Traçado"},
        {"SPECTROSCOPY", "Espectroscopia"},
        {"RAW DATA", "Dados brutos"},
        {"REGISTRATION", "Registro espacial"},
        {"FIDUCIAL", "Marcadores fiduciais"},
        {"VALUE MAP", "Mapa de valores"},
        {"MEASUREMENT", "Medidas"},
        {"SURFACE", "Superfície"},
    };
    // The match is exact, letter case included; a type not in the table gets the general name
    // below.
    for (const auto& [registro, especie] : especies)
        if (tipo == registro) return std::string(especie);
    return "Outro registro";
}

std::vector<nivel_exame> niveis_de(const exame_encontrado& exame)
{
    // The directory decides, not `avulso`: that flag matters only for a file without one.
    return exame.diretorio ? niveis_dicomdir(exame) : niveis_arquivo(exame);
}

void ordenar_exames(std::vector<exame_encontrado>& exames)
{
    struct com_niveis {
        std::vector<nivel_exame> niveis;
        exame_encontrado* exame;
    };
    std::vector<com_niveis> ordem;
    ordem.reserve(exames.size());
    // The levels are built once per file instead of at every comparison. The pointers lead into
    // `exames`, which must not change size until the files are moved out below.
    for (exame_encontrado& e : exames) ordem.push_back({niveis_de(e), &e});
    // Level by level; at each, nodes with the same key stay together.
    std::stable_sort(ordem.begin(), ordem.end(), [](const com_niveis& a, const com_niveis& b) {
        for (std::size_t k = 0; k < a.niveis.size() && k < b.niveis.size(); ++k) {
            const nivel_exame& na = a.niveis[k];
            const nivel_exame& nb = b.niveis[k];
            // Same node at this level: the difference, if any, lies further down.
            if (na.chave == nb.chave) continue;
            if (antes(na.posicao, nb.posicao)) return true;
            if (antes(nb.posicao, na.posicao)) return false;
            // Different nodes may tie on position. Deciding by key keeps the files of each one
            // together instead of mixing them.
            return na.chave < nb.chave;
        }
        // No level tells them apart, so the stable sort leaves them in the order they came in.
        return false;
    });
    std::vector<exame_encontrado> ordenados;
    ordenados.reserve(exames.size());
    for (com_niveis& c : ordem) ordenados.push_back(std::move(*c.exame));
    exames = std::move(ordenados);
}

// Works on its own copy of the list, whose paths are moved out at the end. Absent files take part
// in the sort and are dropped only afterwards.
std::vector<std::string> ordem_de_abertura(std::vector<exame_encontrado> exames)
{
    ordenar_exames(exames);
    std::vector<std::string> caminhos;
    for (exame_encontrado& e : exames)
        if (!e.ausente) caminhos.push_back(std::move(e.relativo));
    return caminhos;
}

} // namespace mirevo
