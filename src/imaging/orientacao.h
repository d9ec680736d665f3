#pragma once
// The orientation markers: which way of the patient each edge of the shown
// picture faces, from Image Orientation (Patient). Letters: R/L (right,
// left), A/P (anterior, posterior), H/F (head, feet).

#include "exame.h"
#include "transformacao.h"

#include <optional>
#include <string>

namespace mirevo {

// Components of a unit direction smaller than this are left out: they are
// the rounding of the stored decimals, not a tilt.
inline constexpr double limiar_obliquidade = 0.0001;

// The letters of a direction in the patient's coordinates (x towards the
// patient's left, y towards the back, z towards the head): one per
// component at or above limiar_obliquidade, largest first ("L", "LA",
// "HLP"); empty for a zero or non-finite direction.
std::string letras_direcao(double x, double y, double z);

// The letters at the middle of each edge of the shown picture.
struct letras_orientacao {
    std::string esquerda;
    std::string direita;
    std::string topo;
    std::string baixo;
    bool operator==(const letras_orientacao&) const = default;
};

// For the image as `t` shows it; none when the file gives no usable
// orientation (six numbers, two directions of some length).
std::optional<letras_orientacao> orientacao_exibida(const conjunto_exame& ds, const transformacao& t);

} // namespace mirevo
