/*
 * Turns bytes into a quoted JSON string, cleaning them as UTF-8 first and then escaping one char
 * at a time.
 */
#include "json.h"

#include "utf8.h"

#include <cstdio>

namespace mirevo::render {

std::string json_texto(std::string_view bytes)
{
    std::string saida = "\"";
    for (const char c : utf8_saneado(bytes)) {
        if (c == '"' || c == '\\') {
            saida += '\\';
            saida += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
            saida += escape;
        } else {
            saida += c;
        }
    }
    return saida + '"';
}

} // namespace mirevo::render
