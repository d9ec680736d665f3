#pragma once
// What a JPEG stream itself says about its colour components. The decoder
// hands back the components as coded, and files often declare RGB for data
// that the JPEG coded as YCbCr (or the reverse), so the stream has the last
// word when it says anything.

#include <cstdint>
#include <optional>
#include <string_view>

namespace mirevo {

// For a lossy (DCT) JPEG stream with three components: true when they are
// YCbCr, false when RGB, by the Adobe marker's transform, then the JFIF
// marker (always YCbCr), then component identifiers 'R' 'G' 'B', then
// sampling factors that differ between components (YCbCr). Empty when
// the stream says none of these, and for any other stream: the declared
// photometric interpretation then decides.
std::optional<bool> jpeg_em_ycbcr(std::string_view fluxo);

struct dimensoes_jpeg {
    std::uint32_t linhas;
    std::uint32_t colunas;
};

// The frame size of a JPEG or JPEG-LS stream's first frame header, empty
// when none comes before the data. The decoder sizes its buffers (the
// whole image, for progressive streams) from it, so it is checked against
// the data set first.
std::optional<dimensoes_jpeg> dimensoes_do_jpeg(std::string_view fluxo);

} // namespace mirevo
