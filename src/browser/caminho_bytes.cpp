/*
 * Turns paths from raw bytes into QString and back without loss, and makes a separate form for
 * display. decodificar_tudo reads strict UTF-8 and hands each invalid byte to a callback.
 * caminho_de_bytes makes it a lone low surrogate, which caminho_para_bytes turns back into the
 * byte; nome_visivel puts a replacement character, so its result cannot lead back to the file.
 */
#include "caminho_bytes.h"

#include <cstdint>
#include <optional>

namespace mirevo {

namespace {

// An invalid byte 0xE3 travels as U+DCE3. The decoder refuses encoded surrogates, so valid text
// never yields such a lone unit.
constexpr char16_t base_escape = 0xDC00;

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
    // i + extras is the index of the character's last byte, which must lie inside the string.
    if (i + extras >= s.size()) return std::nullopt;
    for (int k = 1; k <= extras; ++k) {
        const std::uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    // `minimo` catches overlong forms: C0 AF decodes to 0x2F, below the 0x80 that two bytes
    // require.
    if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += extras + 1;
    return cp;
}

template <typename ao_invalido>
QString decodificar_tudo(std::string_view bytes, ao_invalido&& invalido)
{
    QString saida;
    saida.reserve(qsizetype(bytes.size()));
    for (std::size_t i = 0; i < bytes.size();) {
        if (auto cp = decodificar(bytes, i)) {
            saida.append(QString::fromUcs4(&*cp, 1));
        } else {
            saida.append(invalido(static_cast<std::uint8_t>(bytes[i])));
            // A failed decode leaves `i` alone; skipping a single byte keeps a valid character
            // that follows a truncated one.
            ++i;
        }
    }
    return saida;
}

void anexar_utf8(std::string& saida, char32_t cp)
{
    if (cp < 0x80) {
        saida += char(cp);
    } else if (cp < 0x800) {
        saida += char(0xC0 | (cp >> 6));
        saida += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        saida += char(0xE0 | (cp >> 12));
        saida += char(0x80 | ((cp >> 6) & 0x3F));
        saida += char(0x80 | (cp & 0x3F));
    } else {
        saida += char(0xF0 | (cp >> 18));
        saida += char(0x80 | ((cp >> 12) & 0x3F));
        saida += char(0x80 | ((cp >> 6) & 0x3F));
        saida += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

QString caminho_de_bytes(std::string_view bytes)
{
    return decodificar_tudo(bytes, [](std::uint8_t b) { return QChar(char16_t(base_escape + b)); });
}

std::string caminho_para_bytes(const QString& caminho)
{
    std::string saida;
    saida.reserve(std::size_t(caminho.size()));
    for (qsizetype i = 0; i < caminho.size(); ++i) {
        const char16_t u = caminho[i].unicode();
        // Pairs are tested first, because the low half of a real pair may also fall in the range
        // of escaped bytes.
        if (QChar::isHighSurrogate(u) && i + 1 < caminho.size()
            && QChar::isLowSurrogate(caminho[i + 1].unicode())) {
            anexar_utf8(saida, QChar::surrogateToUcs4(u, caminho[i + 1].unicode()));
            ++i;
        } else if (u >= base_escape + 0x80 && u <= base_escape + 0xFF) {
            saida += char(u - base_escape);
        } else {
            anexar_utf8(saida, u);
        }
    }
    return saida;
}

QString nome_visivel(std::string_view bytes)
{
    QString texto = decodificar_tudo(bytes, [](std::uint8_t) { return QChar(QChar::ReplacementCharacter); });
    // Control characters are valid UTF-8 and pass the decoder, so a line break in a name is
    // replaced here.
    for (QChar& c : texto)
        if (c.category() == QChar::Other_Control) c = QChar::ReplacementCharacter;
    return texto;
}

} // namespace mirevo
