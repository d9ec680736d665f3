#pragma once
// The scale bar drawn over a calibrated picture: a round length in
// millimetres and how long it is on screen.

#include "exame.h"
#include "transformacao.h"

#include <optional>

namespace mirevo {

struct barra_escala {
    int milimetros = 0;   // 1, 2, 5, 10, 20, 50 or 100
    double pixels = 0;    // its on-screen length
    bool operator==(const barra_escala&) const = default;
};

// A horizontal bar for the picture shown through `t` at `escala_tela`
// screen pixels per image pixel: the longest round length whose bar is at
// most `alvo` screen pixels long (1 mm when even that is longer). None when
// the file calibrates nothing.
std::optional<barra_escala> barra_de_escala(double escala_tela, const calibracao& c, const transformacao& t,
                                            double alvo);

} // namespace mirevo
