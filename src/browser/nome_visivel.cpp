#include "nome_visivel.h"

#include <cstdint>
#include <optional>

namespace mirevo {

namespace {

// Decodes one strict UTF-8 character at `i` (no overlong forms, no
// surrogates, nothing past U+10FFFF), advancing `i`; nullopt when invalid.
std::optional<char32_t> decodificar(std::string_view s, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extras;
    char32_t cp, minimo;
    if ((b0 & 0xE0) == 0xC0) { extras = 1; cp = b0 & 0x1F; minimo = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { extras = 2; cp = b0 & 0x0F; minimo = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { extras = 3; cp = b0 & 0x07; minimo = 0x10000; }
    else return std::nullopt;
    if (i + extras >= s.size()) return std::nullopt;
    for (int k = 1; k <= extras; ++k) {
        const std::uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += extras + 1;
    return cp;
}

// The bidirectional marks, embeddings, overrides and isolates: a name could
// otherwise show its letters in an order that is not theirs.
bool reordena(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
        || (u >= 0x2066 && u <= 0x2069);
}

} // namespace

QString nome_visivel(std::string_view bytes)
{
    QString texto;
    texto.reserve(qsizetype(bytes.size()));
    for (std::size_t i = 0; i < bytes.size();) {
        if (auto cp = decodificar(bytes, i)) {
            texto.append(QString::fromUcs4(&*cp, 1));
        } else {
            texto.append(QChar(QChar::ReplacementCharacter));
            ++i;
        }
    }
    for (QChar& c : texto)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph || reordena(c))
            c = QChar::ReplacementCharacter;
    return texto;
}

} // namespace mirevo
