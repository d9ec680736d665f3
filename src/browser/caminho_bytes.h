#pragma once
// File names on Linux are bytes, not text. A name that is not valid UTF-8
// still has to travel through a QString (the selection, the callback) and
// come back as the very same bytes, so each byte that does not decode is
// carried as the lone surrogate U+DC80..U+DCFF and turned back on the way out.
// Valid UTF-8 maps to the usual QString, unchanged.

#include <QString>

#include <string>
#include <string_view>

namespace mirevo {

QString caminho_de_bytes(std::string_view bytes);
std::string caminho_para_bytes(const QString& caminho);

// What the user reads: undecodable bytes and control characters (a name may
// hold a line break) shown as U+FFFD, so every entry stays one line.
QString nome_visivel(std::string_view bytes);

} // namespace mirevo
