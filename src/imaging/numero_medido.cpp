#include "numero_medido.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mirevo {

std::string numero_medido(double valor, int decimais)
{
    if (!std::isfinite(valor)) return "fora da faixa";
    // Below the limit at most ten digits, a sign, a point and six places;
    // in scientific notation at most "-1.798e+308": both fit with room.
    char texto[32];
    if (std::abs(valor) < limite_notacao_cientifica)
        std::snprintf(texto, sizeof texto, "%.*f", std::clamp(decimais, 0, 6), valor);
    else
        std::snprintf(texto, sizeof texto, "%.3e", valor);
    return texto;
}

} // namespace mirevo
