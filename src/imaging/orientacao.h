#pragma once
// The orientation markers: which way of the patient each edge of the shown
// picture faces, from Image Orientation (Patient). Letters: R/L (right,
// left), A/P (anterior, posterior), H/F (head, feet).

#include "exame.h"
#include "transformacao.h"

#include <array>
#include <optional>
#include <string>

namespace mirevo {

// Image Orientation (Patient) (0020,0037): the patient direction along a row
// (columns increasing), then down a column.
struct eixos_imagem {
    std::array<double, 3> linha;
    std::array<double, 3> coluna;
};

// How far a stored direction may be from unit length, and its two directions
// from square, and still be taken as an orientation: the file's decimals
// round, but two parallel or scaled vectors describe no plane at all.
inline constexpr double tolerancia_orientacao = 0.01;

// The one rule for trusting an orientation, for everything that derives a
// patient direction from it (edge letters, ordering a stack): both vectors
// finite, of length 1 within tolerancia_orientacao, and their dot product
// within tolerancia_orientacao of zero.
bool orientacao_utilizavel(const eixos_imagem& e);

// The data set's orientation when it holds six numbers that pass
// orientacao_utilizavel; none otherwise.
std::optional<eixos_imagem> orientacao_do_exame(const conjunto_exame& ds);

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

// For the image as `t` shows it; none without orientacao_do_exame.
std::optional<letras_orientacao> orientacao_exibida(const conjunto_exame& ds, const transformacao& t);

} // namespace mirevo
