#pragma once
// What a JPEG stream itself says about its colour components. GDCM hands
// back the components as coded, and files often declare RGB for data that
// the JPEG coded as YCbCr (or the reverse), so the stream has the last word.

#include <optional>
#include <string_view>

namespace mirevo {

// For a lossy (DCT) JPEG stream with three components: true when they are
// YCbCr, false when RGB, decided as libjpeg does (Adobe marker, then JFIF,
// then component identifiers 'R' 'G' 'B'). Empty for any other stream.
std::optional<bool> jpeg_em_ycbcr(std::string_view fluxo);

} // namespace mirevo
