#pragma once
// File names on Linux are bytes, not text; paths travel as those bytes and
// become text only to be read by the user.

#include <QString>

#include <string_view>

namespace mirevo {

// What the user reads: undecodable bytes, control characters (a name may
// hold a line break), line separators and bidirectional controls shown as
// U+FFFD, so every entry stays one line in its own order.
QString nome_visivel(std::string_view bytes);

} // namespace mirevo
