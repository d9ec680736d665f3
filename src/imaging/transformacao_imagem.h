#pragma once
// The shown picture's turn, mirror and grey-scale inversion, on 8-bit
// pictures: each costs about what one brightness change does.

#include "imagem8.h"
#include "transformacao.h"

namespace mirevo {

// The picture turned and mirrored by `t`, grey or RGB; pixel values are
// moved, never resampled.
imagem8 transformar(const imagem8& origem, const transformacao& t);

// Every sample k becomes 255 - k, in place.
void inverter(imagem8& imagem);

} // namespace mirevo
