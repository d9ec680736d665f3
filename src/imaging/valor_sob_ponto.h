#pragma once
// What the pointer reads on the frame on show: the stored sample of the
// image pixel under it, in Hounsfield units for a CT with a usable rescale
// (em_hounsfield).

#include "exame.h"
#include "vista.h"

#include <optional>

namespace mirevo {

struct valor_lido {
    double valor = 0;
    bool hounsfield = false;
    bool operator==(const valor_lido&) const = default;
};

// The sample under `visor` (the first channel of a colour pixel), through
// the display window's modality rescale when em_hounsfield. None off the
// image, and none while no display window is chosen: the default picture
// stretches the samples, so a number there would read as a calibrated one.
std::optional<valor_lido> valor_sob_ponto(const vista& v, ponto visor, const matriz_pixels& brutos,
                                          const conjunto_exame& ds);

} // namespace mirevo
