/*
 * Picks the scale bar by turning the shown column spacing into screen pixels per millimetre, then
 * trying round lengths upwards.
 */
#include "escala_barra.h"

#include <cmath>

namespace mirevo {

std::optional<barra_escala> barra_de_escala(double escala_tela, const calibracao& c, const transformacao& t,
                                            double alvo)
{
    if (c.unidade != unidade_medida::mm) return std::nullopt;
    // Horizontal on screen: the spacing between the shown picture's columns.
    const double pixels_por_mm = escala_tela / t.espacamento_exibido(c.espacamento).second;
    if (!std::isfinite(pixels_por_mm) || !(pixels_por_mm > 0)) return std::nullopt;
    barra_escala barra{1, pixels_por_mm};
    // Ascending order makes the last fit the longest: at 3 pixels per mm and alvo 100, 20 mm (60)
    // replaces 10 mm and 50 mm (150) is passed over.
    for (const int mm : {2, 5, 10, 20, 50, 100})
        if (mm * pixels_por_mm <= alvo) barra = {mm, mm * pixels_por_mm};
    return barra;
}

} // namespace mirevo
