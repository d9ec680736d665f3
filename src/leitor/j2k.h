#pragma once
// JPEG 2000 and High-Throughput JPEG 2000 frames, decoded with OpenJPEG.

#include "atributos_pixels.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace mirevo {

// True when the stream's size marker declares tiles that only a crafted
// file has: more than the format's 65535, or several tiles under 32 x 32
// pixels. OpenJPEG spends time and memory per tile before it looks at the
// data, so a few kilobytes could otherwise hold the reader for minutes.
bool j2k_com_ladrilhos_abusivos(std::string_view fluxo);

struct quadro_j2k {
    std::vector<std::byte> amostras;  // interleaved, g.tipo samples
    bool cores_transformadas = false; // the stream undid its own colour transform: RGB
};

// Decodes one frame's code stream (or JP2 file) to the geometry the data
// set declares. Throws erro_leitura.
quadro_j2k decodificar_j2k(const std::vector<std::uint8_t>& fluxo, const atributos_pixels& g);

} // namespace mirevo
