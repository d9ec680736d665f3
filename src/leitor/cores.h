#pragma once
// Colour data that is not stored as RGB, turned into interleaved RGB.

#include "exame.h"

class DcmDataset;

namespace mirevo {

// YBR triplets to RGB in place (u8 or u16 samples of `bits` significant
// bits). Full range for YBR_FULL*, studio range for YBR_PARTIAL*.
void ybr_para_rgb(matriz_pixels& m, int bits, bool faixa_parcial);

// Uncompressed YBR_FULL_422 keeps Y1 Y2 Cb Cr per pair of pixels; this
// gives every pixel its own triplet (8-bit samples).
void expandir_422(matriz_pixels& m);

// Palette indices (one channel) to the RGB entries of the data set's
// palette, at the palette's own depth: 8-bit entries give 8-bit samples,
// 16-bit entries 16-bit samples. Indices are taken from the descriptor's
// first mapped value; those outside the palette get its first or last entry. Throws erro_leitura when the
// palette is missing or malformed.
matriz_pixels aplicar_paleta(const matriz_pixels& indices, DcmDataset& ds);

} // namespace mirevo
