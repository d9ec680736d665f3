#pragma once
// File names on Linux are bytes, not text; paths travel as those bytes and
// become text only to be read by the user.

#include <QString>

#include <string_view>

namespace mirevo {

// What the user reads: undecodable bytes and control characters (a name may
// hold a line break) shown as U+FFFD, so every entry stays one line.
QString nome_visivel(std::string_view bytes);

} // namespace mirevo
