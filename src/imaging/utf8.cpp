/*
 * Decodes and encodes UTF-8 one code point at a time. ler_utf8 reports the value at an index and
 * how many bytes it took; utf8_saneado walks a text by those counts, copying well-formed sequences
 * unchanged and writing U+FFFD through anexar_utf8 for the rest. The count is at least 1, so the
 * walk ends.
 */
#include "utf8.h"

namespace mirevo {

ponto_codigo ler_utf8(std::string_view texto, std::size_t i)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(texto[i + k]); };
    const unsigned char lider = b(0);
    if (lider < 0x80) return {lider, 1};
    std::size_t n;
    char32_t valor;
    char32_t menor;  // below it the form is overlong
    // C0 and C1 could only begin overlong forms, and no valid sequence begins with F5 or above, so
    // they fall to the last branch as single bad bytes.
    if (lider >= 0xC2 && lider <= 0xDF) n = 2, valor = lider & 0x1F, menor = 0x80;
    else if (lider >= 0xE0 && lider <= 0xEF) n = 3, valor = lider & 0x0F, menor = 0x800;
    else if (lider >= 0xF0 && lider <= 0xF4) n = 4, valor = lider & 0x07, menor = 0x10000;
    else return {substituto_utf8, 1};
    // A continuation byte that is missing or wrong ends the sequence there:
    // the byte that broke it (a line feed, say) is read on its own.
    for (std::size_t k = 1; k < n; ++k) {
        // The size test must come first, since b(k) indexes the view unchecked. For E2 82 and a
        // line feed, k is 2 here.
        if (i + k >= texto.size() || (b(k) & 0xC0) != 0x80) return {substituto_utf8, k};
        valor = valor << 6 | (b(k) & 0x3F);
    }
    // E0 80 80 gives 0, below 0x800, so all three bytes become one U+FFFD.
    if (valor < menor || valor > 0x10FFFF || (valor >= 0xD800 && valor <= 0xDFFF)) return {substituto_utf8, n};
    return {valor, n};
}

void anexar_utf8(std::string& saida, char32_t v)
{
    if (v < 0x80) {
        saida += char(v);
    } else if (v < 0x800) {
        saida += char(0xC0 | v >> 6);
        saida += char(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        saida += char(0xE0 | v >> 12);
        saida += char(0x80 | (v >> 6 & 0x3F));
        saida += char(0x80 | (v & 0x3F));
    } else {
        saida += char(0xF0 | v >> 18);
        saida += char(0x80 | (v >> 12 & 0x3F));
        saida += char(0x80 | (v >> 6 & 0x3F));
        saida += char(0x80 | (v & 0x3F));
    }
}

std::string utf8_saneado(std::string_view texto)
{
    std::string saida;
    saida.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size();) {
        const ponto_codigo p = ler_utf8(texto, i);
        // A U+FFFD already in the text comes this way too and is written back as the same three
        // bytes.
        if (p.valor == substituto_utf8) anexar_utf8(saida, p.valor);
        else saida.append(texto.substr(i, p.bytes));
        i += p.bytes;
    }
    return saida;
}

} // namespace mirevo
