#include "angulo.h"

#include "numero_medido.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mirevo {

std::optional<double> angulo_entre_lados(double braco_a, double braco_b, double oposto)
{
    if (!std::isfinite(braco_a) || !std::isfinite(braco_b) || !std::isfinite(oposto)) return std::nullopt;
    if (!(braco_a > 0) || !(braco_b > 0)) return std::nullopt;
    // Rounding can put a flat triangle's cosine a hair past +-1.
    const double cosseno = (braco_a * braco_a + braco_b * braco_b - oposto * oposto) / (2 * braco_a * braco_b);
    return std::acos(std::clamp(cosseno, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

std::optional<double> angulo(ponto vertice, ponto a, ponto b, const distancia_regua& distancia)
{
    const auto braco_a = distancia(vertice, a), braco_b = distancia(vertice, b), oposto = distancia(a, b);
    if (!braco_a || !braco_b || !oposto) return std::nullopt;
    return angulo_entre_lados(*braco_a, *braco_b, *oposto);
}

std::optional<double> angulo_cobb(ponto a1, ponto a2, ponto b1, ponto b2, const distancia_regua& distancia)
{
    // The second line moved to start where the first does: a move keeps
    // every distance, so the angle at a1 is the one between the lines.
    const ponto b2_movido{a1.x + (b2.x - b1.x), a1.y + (b2.y - b1.y)};
    const auto graus = angulo(a1, a2, b2_movido, distancia);
    if (!graus) return std::nullopt;
    return std::min(*graus, 180.0 - *graus);
}

std::string texto_angulo(double graus)
{
    return numero_medido(graus, 1) + "°";
}

} // namespace mirevo
