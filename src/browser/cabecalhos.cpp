/*
 * Reads the headers of many files with several workers at once. Each worker claims the next block
 * of paths from a shared atomic counter; as blocks never overlap, results go into `saida` without
 * a lock, each at its path's index.
 */
#include "cabecalhos.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace mirevo {

std::vector<std::optional<conjunto_exame>> ler_cabecalhos(const std::vector<std::string>& caminhos,
                                                          unsigned leitores, const cancelamento* parar)
{
    std::vector<std::optional<conjunto_exame>> saida(caminhos.size());
    std::atomic<std::size_t> proximo{0};
    std::atomic<bool> cancelado{false};
    const auto trabalhar = [&] {
        // A header is a glance, like a preview: a stuck reader gives up as soon.
        const cliente_leitor leitor(limites_preview);
        for (std::size_t inicio; !cancelado && (inicio = proximo.fetch_add(max_cabecalhos_pedido)) < caminhos.size();) {
            const std::size_t fim = std::min<std::size_t>(inicio + max_cabecalhos_pedido, caminhos.size());
            try {
                auto lidos = leitor.ler_cabecalhos({caminhos.begin() + std::ptrdiff_t(inicio), caminhos.begin() + std::ptrdiff_t(fim)}, parar);
                std::move(lidos.begin(), lidos.end(), saida.begin() + std::ptrdiff_t(inicio));
            } catch (const erro_cancelado&) {
                // Stops the other workers before they start another block; the exception itself is
                // thrown after the join.
                cancelado = true;
            } catch (const erro_leitura&) {
            }
        }
    };
    {
        // The calling thread is the last worker. The jthreads join at the closing brace, so
        // `cancelado` and `saida` are final when read below.
        std::vector<std::jthread> linhas;
        const unsigned n = std::clamp<unsigned>(leitores, 1, unsigned(std::max<std::size_t>(caminhos.size(), 1)));
        for (unsigned k = 1; k < n; ++k) linhas.emplace_back(trabalhar);
        trabalhar();
    }
    if (cancelado) throw erro_cancelado("leitura cancelada");
    return saida;
}

} // namespace mirevo
