#pragma once
// How a measured value is written on the canvas and in the copied text.
// The label is read at a glance, and a crafted file can make a region's
// mean as large as a double goes: past limite_notacao_cientifica the value
// is written in scientific notation, so a label never runs to dozens of
// digits and is never cut inside a number.

#include <string>

namespace mirevo {

inline constexpr double limite_notacao_cientifica = 1e9;

// `decimais` places (0 to 6) below the limit ("41.2"), four significant
// digits from it on ("1.235e+12"), "fora da faixa" for NaN or infinity.
std::string numero_medido(double valor, int decimais);

} // namespace mirevo
