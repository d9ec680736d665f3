#pragma once
// The angle and Cobb tools' measures. Both are worked out from the ruler's
// own distances between the points drawn (the law of cosines), so they are
// true angles in millimetres with non-square pixels, and agree with the
// ruler in any geometry it measures in.

#include "vista.h"

#include <functional>
#include <optional>
#include <string>

namespace mirevo {

// The ruler's distance between two points, none when it cannot measure
// (vista::distancia, for canvas points).
using distancia_regua = std::function<std::optional<double>(ponto, ponto)>;

// In degrees, within [0, 180], at the corner of a triangle whose sides
// from that corner are braco_a and braco_b and whose third side is oposto;
// none when an arm has no length or a side is not a finite number.
std::optional<double> angulo_entre_lados(double braco_a, double braco_b, double oposto);

// Two arms from a shared vertex, to a and to b: within [0, 180] degrees.
std::optional<double> angulo(ponto vertice, ponto a, ponto b, const distancia_regua& distancia);

// Between the line through a1 and a2 and the line through b1 and b2,
// whichever way each was drawn: within [0, 90] degrees.
std::optional<double> angulo_cobb(ponto a1, ponto a2, ponto b1, ponto b2, const distancia_regua& distancia);

// One decimal and the degree sign: "37.5°".
std::string texto_angulo(double graus);

} // namespace mirevo
