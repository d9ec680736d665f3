#pragma once
// --roi: a region's statistics on the frame asked for, as the viewer's region
// tools measure them.

#include "opcoes.h"

namespace mirevo::render {

// Prints {"media","desvio","minimo","maximo","pixels","area","unidade"} as
// one JSON line. Throws std::runtime_error, in Portuguese, when the region
// takes no pixel of the image, and the reader's errors as they come.
void imprimir_roi(const opcoes& op);

} // namespace mirevo::render
