/*
 * Steps through the exams of a folder, starting from the one last shown or tried. Each step lists
 * the folder afresh; if that gives nothing, a background search is started once and its ordered
 * result serves the later steps there. Steps asked for while the search runs are added up and
 * taken together when it ends. Moving to an exam of another folder drops the search, its results
 * and the pending steps.
 */
#include "navegacao_pasta.h"

#include "busca_exames.h"
#include "caminho.h"
#include "cliente_leitor.h"
#include "listagem_pasta.h"

#include <algorithm>
#include <utility>

namespace mirevo::visualizador {

namespace {

// Only listing and searching see the "."; atual keeps the empty folder, so the paths built from it
// stay relative.
std::string pasta_listada(const std::string& pasta) { return pasta.empty() ? std::string(".") : pasta; }

} // namespace

lugar_na_lista lugar_de(const std::string& caminho, const std::optional<std::string>& pasta)
{
    if (pasta) {
        const std::string base = ::mirevo::juntar_caminho(*pasta, {});
        // The strict size test rejects a path equal to the folder itself, which would leave an
        // empty entry name.
        if (caminho.size() > base.size() && caminho.starts_with(base))
            return {*pasta, caminho.substr(base.size())};
    }
    const auto barra = caminho.rfind('/');
    // The slash stays with the folder: "exames/x.dcm" is cut at 7 into "exames/" and "x.dcm",
    // while a bare "x.dcm" gets an empty folder.
    const std::size_t corte = barra == std::string::npos ? 0 : barra + 1;
    return {caminho.substr(0, corte), caminho.substr(corte)};
}

std::optional<std::string> vizinho_na_lista(const std::vector<std::string>& nomes, const std::string& atual,
                                            int passo)
{
    // In a list of five that lacks atual, a step of 1 gives index 0, 2 gives index 1 and -1 gives
    // index 4.
    const auto posicao = std::find(nomes.begin(), nomes.end(), atual);
    std::ptrdiff_t indice;
    if (posicao != nomes.end())
        indice = (posicao - nomes.begin()) + passo;
    else
        indice = passo > 0 ? passo - 1 : std::ptrdiff_t(nomes.size()) + passo;
    if (indice < 0 || indice >= std::ptrdiff_t(nomes.size()))
        return std::nullopt;
    return nomes[std::size_t(indice)];
}

navegacao_pasta::navegacao_pasta(QObject* dono, carregar_t carregar_, std::string leitor_)
    : QObject(dono), carregar(std::move(carregar_)), leitor(std::move(leitor_))
{
}

navegacao_pasta::~navegacao_pasta() = default;

void navegacao_pasta::seguir_exame_exibido(const std::string& caminho, const std::optional<std::string>& pasta)
{
    lugar_na_lista lugar = lugar_de(caminho, pasta);
    // What was found belongs to the folder it was found in.
    if (!atual || atual->pasta != lugar.pasta) {
        busca.reset();
        encontrados.clear();
        achados.reset();
        passos_pendentes = 0;
    }
    atual = std::move(lugar);
}

void navegacao_pasta::avancar(int passo)
{
    if (!atual)
        return;
    // A search without achados is still running.
    if (busca && !achados) {
        passos_pendentes += passo;
        return;
    }
    const auto nomes = ::mirevo::listar_exames(pasta_listada(atual->pasta));
    if (!nomes.empty())
        andar(nomes, passo);
    else if (achados)
        andar(*achados, passo);
    else {
        passos_pendentes = passo;
        buscar();
    }
}

void navegacao_pasta::andar(const std::vector<std::string>& nomes, int passo)
{
    // Pending steps can cancel out, as 1 and -1 do; going on would load the current file again.
    if (passo == 0)
        return;
    auto proximo = vizinho_na_lista(nomes, atual->relativo, passo);
    if (!proximo)
        return;
    // Moved before the load, so the next step starts here even if this file fails.
    atual->relativo = std::move(*proximo);
    carregar(::mirevo::juntar_caminho(atual->pasta, atual->relativo), atual->pasta);
}

void navegacao_pasta::buscar()
{
    auto cliente = std::make_shared<const ::mirevo::cliente_leitor>(::mirevo::limites_preview, leitor);
    busca = std::make_unique<busca_exames>(pasta_listada(atual->pasta), std::move(cliente));
    // Delivered through the search object, so that a search dropped for
    // another folder takes its undelivered batches with it.
    connect(busca.get(), &busca_exames::encontrados, busca.get(), [this](const QList<::mirevo::exame_encontrado>& exames) {
        encontrados.insert(encontrados.end(), exames.begin(), exames.end());
    });
    connect(busca.get(), &busca_exames::terminada, busca.get(), [this] {
        // Set even when nothing was found: an empty list still marks the search as done, so later
        // steps do not start another.
        achados = ::mirevo::ordem_de_abertura(std::exchange(encontrados, {}));
        andar(*achados, std::exchange(passos_pendentes, 0));
    });
    busca->iniciar();
}

} // namespace mirevo::visualizador
