/*
 * Supplies the steps that make a two-drag measurement an angle at a shared vertex.
 */
#include "ferramenta_angulo.h"

namespace mirevo {

namespace {

constexpr double distancia_rotulo = 15;

} // namespace

ponto ferramenta_angulo::inicio_segundo(const traco_linha& primeiro, ponto) const
{
    return primeiro.inicio;
}

std::optional<double> ferramenta_angulo::medir(const traco_linha& primeiro, const traco_linha& segundo,
                                               const distancia_regua& distancia) const
{
    // inicio_segundo returns the vertex, so the second line adds only its far end.
    return angulo(primeiro.inicio, primeiro.fim, segundo.fim, distancia);
}

ponto ferramenta_angulo::posicao_rotulo(const traco_linha& primeiro, const traco_linha&) const
{
    // Canvas y grows downwards, so subtracting lifts the label.
    return {primeiro.inicio.x, primeiro.inicio.y - distancia_rotulo};
}

} // namespace mirevo
