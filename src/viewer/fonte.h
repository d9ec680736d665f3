#pragma once
// The one typeface the window's own texts use besides the system's: the
// headings, the zoom and frame labels and the measurements.

#include <QFont>

namespace mirevo::visualizador {

QFont fonte_arial_negrito(int pontos);

} // namespace mirevo::visualizador
