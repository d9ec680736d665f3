/*
 * Maps the pointer to an image pixel and returns its first sample, raw or through the window's
 * rescale.
 */
#include "valor_sob_ponto.h"

#include "janela.h"

#include <cmath>

namespace mirevo {

std::optional<valor_lido> valor_sob_ponto(const vista& v, ponto visor, const matriz_pixels& brutos,
                                          const conjunto_exame& ds)
{
    const auto& janela = v.janela();
    const auto p = v.para_imagem(visor);
    if (!janela || !p) return std::nullopt;
    // Flooring sends -0.5 to -1, which is refused below; a plain cast would make it column 0.
    const double x = std::floor(p->x), y = std::floor(p->y);
    // Negating the whole test also refuses NaN.
    if (!(x >= 0 && y >= 0 && x < brutos.colunas && y < brutos.linhas)) return std::nullopt;
    const std::size_t indice = (std::size_t(y) * brutos.colunas + std::size_t(x)) * brutos.canais;
    const double armazenado = brutos.amostra(indice);
    if (!em_hounsfield(ds)) return valor_lido{armazenado, false};
    return valor_lido{janela->valor_modalidade(armazenado), true};
}

} // namespace mirevo
