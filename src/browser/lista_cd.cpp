/*
 * Builds the exam list of a folder from its DICOMDIR. The directory is read through the reader
 * client, each record is matched to a file in the folder, and .dcm files that no record led to are
 * added before sorting. An empty result means the directory gave nothing usable; cancellation
 * leaves as an exception instead.
 */
#include "lista_cd.h"

#include "caminho.h"
#include "listagem_pasta.h"
#include "referencias_cd.h"

#include <algorithm>
#include <unordered_set>

namespace mirevo {

namespace {

std::string aviso_de(const dicomdir_lido& d)
{
    // The failure text comes first; a space joins the limit notice when both apply.
    std::string aviso = d.falha;
    if (d.limitado) {
        if (!aviso.empty()) aviso += ' ';
        aviso += "Lista limitada às primeiras " + std::to_string(max_registros_cd) + " imagens.";
    }
    return aviso;
}

} // namespace

std::optional<lista_cd> listar_cd(const std::string& pasta, const cliente_leitor& leitor, const cancelamento* parar)
{
    const auto nome = achar_dicomdir(pasta);
    if (!nome) return std::nullopt;
    std::shared_ptr<const dicomdir_lido> diretorio;
    try {
        diretorio = std::make_shared<const dicomdir_lido>(
            dicomdir_de(leitor.ler(juntar_caminho(pasta, *nome), quadro_dicomdir, parar)));
    } catch (const erro_cancelado&) {
        throw;
    } catch (const erro_leitura&) {
        // A damaged directory is no reason to show nothing: the files are
        // looked for one by one instead.
        return std::nullopt;
    }

    lista_cd lista;
    lista.exames.reserve(diretorio->registros.size());
    std::unordered_set<std::string> nomeados;
    referencias_cd referencias(pasta);
    for (std::uint32_t i = 0; i < diretorio->registros.size(); ++i) {
        if (parar && parar->cancelado()) throw erro_cancelado("cancelado");
        exame_encontrado exame;
        exame.diretorio = diretorio;
        // An index into diretorio->registros, so it still finds its record after the list is
        // sorted.
        exame.registro = i;
        if (auto relativo = referencias.caminho(diretorio->registros[i].arquivo)) {
            exame.relativo = std::move(*relativo);
            // Only files that were found go in: an empty set below means that every record's file
            // is absent.
            nomeados.insert(exame.relativo);
        } else {
            // An absent file stays listed under its recorded name, with "A\B" turned into "A/B".
            exame.relativo = diretorio->registros[i].arquivo;
            std::replace(exame.relativo.begin(), exame.relativo.end(), '\\', '/');
            exame.ausente = true;
        }
        lista.exames.push_back(std::move(exame));
    }
    // A directory none of whose files is here says nothing about what is.
    if (nomeados.empty()) return std::nullopt;
    // Names are compared as exact bytes, so a file already listed through its record is not added
    // twice.
    for (std::string& avulso : listar_dcm(pasta))
        if (!nomeados.contains(avulso)) {
            exame_encontrado exame;
            exame.relativo = std::move(avulso);
            exame.avulso = true;
            lista.exames.push_back(std::move(exame));
        }
    ordenar_exames(lista.exames);
    lista.aviso = aviso_de(*diretorio);
    return lista;
}

} // namespace mirevo
