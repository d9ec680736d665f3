#pragma once
// JPEG 2000 and High-Throughput JPEG 2000 frames, decoded with OpenJPEG.

#include "atributos_pixels.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace mirevo {

// OpenJPEG spends time and memory on each tile before it looks at the
// data: a 4096 x 4096 frame in 16,384 tiles of 32 x 32 took 5 s of CPU
// (bench/htj2k), and in 4,096 tiles of 64 x 64 about 1.2 s, within the 3 s
// a frame of up to 16 Mpx may take. Scanners and archives write one tile.
inline constexpr std::uint64_t maximo_ladrilhos_por_quadro = 4096;

// True when the stream's size marker declares tiles that only a crafted
// file has: more than maximo_ladrilhos_por_quadro, or several tiles under
// 32 x 32 pixels; a few kilobytes could otherwise hold the reader for
// seconds or minutes.
bool j2k_com_ladrilhos_abusivos(std::string_view fluxo);

struct quadro_j2k {
    std::vector<std::byte> amostras;  // interleaved, g.tipo samples
    bool cores_transformadas = false; // the stream undid its own colour transform: RGB
};

// Decodes one frame's code stream (or JP2 file) to the geometry the data
// set declares. Throws erro_leitura.
quadro_j2k decodificar_j2k(const std::vector<std::uint8_t>& fluxo, const atributos_pixels& g);

} // namespace mirevo
