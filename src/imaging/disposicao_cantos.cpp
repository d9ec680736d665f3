#include "disposicao_cantos.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mirevo {

namespace {

std::size_t linhas_que_cabem(double altura, double altura_linha)
{
    if (!(altura > 0) || !(altura_linha > 0)) return 0;
    return std::size_t(std::floor(altura / altura_linha));
}

// The corner whole when it fits, else nothing; the top left keeps what fits.
std::size_t caber(canto_texto c, std::size_t linhas, std::size_t cabem)
{
    if (c == superior_esquerdo) return std::min(linhas, cabem);
    return linhas <= cabem ? linhas : 0;
}

} // namespace

disposicao_cantos dispor_cantos(const espaco_texto& e)
{
    disposicao_cantos d;
    const double centro = e.largura_centro > 0 ? e.largura_centro + 2 * e.margem : e.margem;
    d.largura_canto = std::max(0.0, (e.largura - 2 * e.margem - centro) / 2);
    if (d.largura_canto < largura_minima_em_linhas * e.altura_linha) {
        d.largura_canto = 0;
        return d;
    }
    if (e.letras_laterais) {
        // The side letters take the middle line; each corner has the room
        // between its edge and them.
        const std::size_t cabem =
            linhas_que_cabem(e.altura / 2 - e.altura_linha / 2 - 2 * e.margem, e.altura_linha);
        for (const canto_texto c : {superior_esquerdo, superior_direito, inferior_esquerdo, inferior_direito})
            d.linhas_visiveis[c] = caber(c, e.linhas[c], cabem);
        return d;
    }
    // A top and a bottom corner share their side's height: the bottom one
    // gives way first.
    const std::size_t cabem = linhas_que_cabem(e.altura - 3 * e.margem, e.altura_linha);
    for (const auto& [topo, baixo] : {std::pair{superior_esquerdo, inferior_esquerdo},
                                     std::pair{superior_direito, inferior_direito}}) {
        d.linhas_visiveis[topo] = caber(topo, e.linhas[topo], cabem);
        d.linhas_visiveis[baixo] = caber(baixo, e.linhas[baixo], cabem - d.linhas_visiveis[topo]);
    }
    return d;
}

} // namespace mirevo
