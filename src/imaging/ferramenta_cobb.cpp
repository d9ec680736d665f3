/*
 * Supplies the steps that measure the angle between two separately drawn lines.
 */
#include "ferramenta_cobb.h"

namespace mirevo {

ponto ferramenta_cobb::inicio_segundo(const traco_linha&, ponto p) const
{
    return p;
}

std::optional<double> ferramenta_cobb::medir(const traco_linha& primeiro, const traco_linha& segundo,
                                             const distancia_regua& distancia) const
{
    // All four ends are needed, since the lines need not share a point.
    return angulo_cobb(primeiro.inicio, primeiro.fim, segundo.inicio, segundo.fim, distancia);
}

ponto ferramenta_cobb::posicao_rotulo(const traco_linha& primeiro, const traco_linha& segundo) const
{
    // The mean of four ends is the point halfway between the two middles: x of 0, 10, 20 and 30
    // gives 15, between 5 and 25.
    const double x = (primeiro.inicio.x + primeiro.fim.x + segundo.inicio.x + segundo.fim.x) / 4;
    const double y = (primeiro.inicio.y + primeiro.fim.y + segundo.inicio.y + segundo.fim.y) / 4;
    return {x, y};
}

} // namespace mirevo
