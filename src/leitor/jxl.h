#pragma once
// JPEG XL frames (lossless, recompressed JPEG and lossy), decoded with
// libjxl to the stored samples; colour comes out as RGB.

#include "atributos_pixels.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mirevo {

// Decodes one frame's code stream (bare or in its container) after checking
// that its header describes the frame the data set declares. Throws
// erro_leitura, and std::bad_alloc when libjxl would need more memory than
// the reader gives it.
std::vector<std::byte> decodificar_jxl(const std::vector<std::uint8_t>& fluxo, const atributos_pixels& g);

} // namespace mirevo
