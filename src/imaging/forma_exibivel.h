#pragma once
// The shapes the render and the thumbnail can show: one frame of
// rows x columns, grey (1 channel) or RGB (3 channels). The array holds one
// frame whatever the file's frame count, so any frame of a multi-frame file
// is shown like a single-frame image.

#include "normalizacao.h"

namespace mirevo {

// Throws erro_exibicao, with a text for the user, for any other shape.
void exigir_forma_exibivel(const pixels_normalizados& pixels);

} // namespace mirevo
