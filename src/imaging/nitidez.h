#pragma once
// The standard 3x3 sharpen: kernel (-2 -2 -2 / -2 32 -2 / -2 -2 -2) / 16 on
// each channel, rounded to nearest (halves up) and clamped to 0..255. The
// outermost ring of pixels is kept, so a picture under 3 pixels either way is
// left as it is.

#include "imagem8.h"

namespace mirevo {

// Sharpens `imagem` `vezes` times in place. When `imagem` is a piece cut from
// a larger picture, pixels closer than `vezes` to a side that was cut (not an
// edge of the whole picture) are inexact: cut a margin of `vezes` around the
// part that is needed.
void aplicar_nitidez(imagem8& imagem, int vezes);

} // namespace mirevo
