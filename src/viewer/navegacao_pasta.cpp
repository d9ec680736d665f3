#include "navegacao_pasta.h"

#include "listagem_pasta.h"
#include "mirevo.h"

#include <algorithm>

namespace visualizador {

std::optional<std::string> vizinho_na_pasta(const std::string& caminho, int passo)
{
    const auto barra = caminho.rfind('/');
    const std::string prefixo = barra == std::string::npos ? std::string() : caminho.substr(0, barra + 1);
    const std::string nome = caminho.substr(prefixo.size());
    const std::string pasta = prefixo.empty() ? "." : prefixo;

    const auto nomes = ::mirevo::listar_exames(pasta);
    if (nomes.empty())
        return std::nullopt;
    const auto posicao = std::find(nomes.begin(), nomes.end(), nome);
    std::ptrdiff_t indice;
    if (posicao != nomes.end())
        indice = (posicao - nomes.begin()) + passo;
    else
        indice = passo > 0 ? passo - 1 : std::ptrdiff_t(nomes.size()) + passo;
    if (indice < 0 || indice >= std::ptrdiff_t(nomes.size()))
        return std::nullopt;
    return prefixo + nomes[std::size_t(indice)];
}

navegacao_pasta::navegacao_pasta(mirevo& janela_) : QObject(&janela_), janela(janela_)
{
    connect(&janela, &mirevo::exame_exibido, this, [this] { atual = janela.caminho_exame; });
}

void navegacao_pasta::avancar(int passo)
{
    if (atual.empty())
        return;
    const auto proximo = vizinho_na_pasta(atual, passo);
    if (!proximo)
        return;
    atual = *proximo;
    janela.carregar_exame_direto(atual);
}

} // namespace visualizador
