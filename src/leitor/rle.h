#pragma once
// Checks of an RLE frame made before DCMTK's decoder sees it: that decoder
// follows the header's offsets unchecked and fills whatever the segments
// do not cover with zeros, so a few hundred bytes could claim gigabytes.

#include "atributos_pixels.h"

#include <cstdint>
#include <vector>

namespace mirevo {

// Throws erro_leitura: damaged for a header that does not fit the image
// (segment count, offsets), incomplete when a segment decodes to fewer
// bytes than one byte plane of the frame needs.
void verificar_rle(const std::vector<std::uint8_t>& fragmento, const atributos_pixels& g);

} // namespace mirevo
