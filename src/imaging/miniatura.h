#pragma once

#include "imagem8.h"
#include "normalizacao.h"

namespace mirevo {

// The browser's thumbnail: normalised, 8 bits, no adjustment, stretched to
// lado x lado with the bicubic filter. Throws erro_exibicao like the render.
imagem8 miniatura(const pixels_normalizados& pixels, int lado = 250);

} // namespace mirevo
