/*
 * Gathers the images of the series a given file belongs to and finds that file's place among them.
 * ler_serie reads the file's own header first, then looks for its companions: through the CD's
 * DICOMDIR when a CD folder is given and names the file, otherwise among the files beside it, kept
 * only when their SeriesInstanceUID is the same. The headers that describe an image are then
 * arranged into stacks, in which lugar_do_arquivo looks the file up.
 */
#include "serie_do_arquivo.h"

#include "cabecalhos.h"
#include "caminho.h"
#include "lista_cd.h"
#include "listagem_pasta.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

namespace mirevo {

namespace {

namespace fs = std::filesystem;

// Two cores: while one reader parses, the next one starts.
constexpr unsigned leitores_cabecalhos = 3;

// The series' other files on a CD: the records under the same series entry
// of its DICOMDIR, present on disk. None when the CD does not name the file.
std::optional<std::vector<std::string>> vizinhos_no_cd(const std::string& pasta, const std::string& relativo,
                                                       const cancelamento* parar)
{
    const cliente_leitor leitor(limites_carga);
    const auto lista = listar_cd(pasta, leitor, parar);
    if (!lista) return std::nullopt;
    // A file the DICOMDIR leaves out may be in the list too, but has no record to give its series,
    // so it does not count as found.
    const auto proprio = std::find_if(lista->exames.begin(), lista->exames.end(),
                                      [&](const exame_encontrado& e) { return e.relativo == relativo && e.diretorio; });
    if (proprio == lista->exames.end()) return std::nullopt;
    const auto serie_de = [](const exame_encontrado& e) { return e.diretorio->registros[e.registro].serie; };
    std::vector<std::string> vizinhos;
    // The directory is compared first because it is null for files without a record, and serie_de
    // dereferences it.
    for (const exame_encontrado& e : lista->exames)
        if (e.diretorio == proprio->diretorio && !e.ausente && serie_de(e) == serie_de(*proprio) && e.relativo != relativo)
            vizinhos.push_back(e.relativo);
    // May be empty: the CD names the file but no other of its series. That differs from none,
    // which sends the caller to the folder.
    return vizinhos;
}

// The files beside it that may be DICOM, relative to the folder.
std::vector<std::string> vizinhos_na_pasta(const std::string& pasta, const std::string& nome)
{
    // Both listings can give the same name; the set keeps it once.
    std::set<std::string> nomes;
    for (std::string& n : listar_exames(pasta)) nomes.insert(std::move(n));
    // Level 0 keeps the search to this folder, without its sub-folders.
    buscar_dicom(pasta, [&](std::string n) { nomes.insert(std::move(n)); }, [] { return false; }, 0);
    nomes.erase(nome);
    return {nomes.begin(), nomes.end()};
}

} // namespace

serie_lida ler_serie(const std::string& arquivo, const std::string& pasta_cd, const cancelamento* parar)
{
    serie_lida serie;
    // Links and ".." are resolved in both paths, so that the relative path below compares real
    // places. For a link, the folder is therefore its target's.
    const fs::path caminho = fs::weakly_canonical(fs::absolute(arquivo));
    serie.pasta = pasta_cd.empty() ? caminho.parent_path().string() : fs::weakly_canonical(fs::absolute(pasta_cd)).string();
    const std::string relativo = fs::relative(caminho, serie.pasta).generic_string();
    if (relativo.empty() || relativo.starts_with("../")) throw erro_leitura("o arquivo não está na pasta do CD");

    const conjunto_exame proprio = cliente_leitor(limites_carga).ler_cabecalho(caminho.string(), parar);
    cabecalho_fatia fatia = cabecalho_de(proprio, relativo);
    if (fatia.linhas == 0 || fatia.colunas == 0) throw erro_leitura("o arquivo não contém uma imagem");

    const std::string pasta_do_arquivo = fs::path(relativo).parent_path().generic_string();
    std::optional<std::vector<std::string>> outros;
    if (!pasta_cd.empty()) outros = vizinhos_no_cd(serie.pasta, relativo, parar);
    // Records under one series entry need no further test; files that merely lie in the same
    // folder do.
    const bool pela_uid = !outros;
    if (!outros) {
        outros.emplace();
        // Names come relative to the file's own folder and must be relative to `serie.pasta`: for
        // "DICOM/A/IM1" on a CD, "IM2" becomes "DICOM/A/IM2".
        for (std::string& nome : vizinhos_na_pasta(caminho.parent_path().string(), caminho.filename().string()))
            outros->push_back(pasta_do_arquivo.empty() ? nome : pasta_do_arquivo + '/' + nome);
    }

    // Kept in the order of `outros`, because the loop below pairs header i with path i.
    std::vector<std::string> caminhos;
    for (const std::string& r : *outros) caminhos.push_back(juntar_caminho(serie.pasta, r));
    const auto cabecalhos = ler_cabecalhos(caminhos, leitores_cabecalhos, parar);
    const std::string uid = proprio.valor("SeriesInstanceUID", "");
    serie.imagens.push_back(std::move(fatia));
    for (std::size_t i = 0; i < outros->size(); ++i) {
        const auto& ds = cabecalhos[i];
        // A companion without a header is left out, where a failure on the requested file itself
        // ends the whole call.
        if (!ds || (pela_uid && ds->valor("SeriesInstanceUID", "") != uid)) continue;
        cabecalho_fatia f = cabecalho_de(*ds, (*outros)[i]);
        // Objects without rows or columns, such as reports, share folders and series with images
        // but cannot be stacked.
        if (f.linhas != 0 && f.colunas != 0) serie.imagens.push_back(std::move(f));
    }
    serie.pilhas = montar_pilhas(serie.imagens);
    return serie;
}

lugar_na_serie lugar_do_arquivo(const serie_lida& serie)
{
    for (std::size_t p = 0; p < serie.pilhas.size(); ++p) {
        const auto& arquivos = serie.pilhas[p].arquivos;
        const auto it = std::find(arquivos.begin(), arquivos.end(), serie.arquivo);
        // The third file of the second stack gives {1, 2}; when no stack holds the file, the
        // default place is returned.
        if (it != arquivos.end()) return {p, std::size_t(it - arquivos.begin())};
    }
    return {};
}

} // namespace mirevo
