#pragma once
// High-Throughput JPEG 2000 frames decoded with OpenJPH, which on one core
// decodes a 4096 x 4096 16-bit lossless frame about three times faster
// than OpenJPEG's HTJ2K path on two, to the same samples (bench/htj2k).

#include "j2k.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirevo {

// Empty when OpenJPH cannot decode the stream as the data set declares it
// (damage, several tiles, a feature it lacks): OpenJPEG then decodes it or
// says what is wrong. Throws erro_leitura for a code stream cut before its
// end marker, std::bad_alloc.
std::optional<quadro_j2k> decodificar_htj2k(const std::vector<std::uint8_t>& fluxo, const atributos_pixels& g);

} // namespace mirevo
