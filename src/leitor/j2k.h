#pragma once
// What the reader checks in a JPEG 2000 code stream before GDCM decodes it.

#include <string_view>

namespace mirevo {

// True when the stream's size marker declares tiles that only a crafted
// file has: more than the format's 65535, or several tiles under 32 x 32
// pixels. OpenJPEG spends time and memory per tile before it looks at the
// data, so a few kilobytes could otherwise hold the reader for minutes.
bool j2k_com_ladrilhos_abusivos(std::string_view fluxo);

} // namespace mirevo
