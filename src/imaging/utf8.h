#pragma once
// UTF-8 as text from the reader arrives: decoded strictly, one code point
// at a time, every malformed sequence (a stray or cut byte, an overlong
// form, a surrogate, a value past U+10FFFF) read as one U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace mirevo {

inline constexpr char32_t substituto_utf8 = 0xFFFD;

struct ponto_codigo {
    char32_t valor;
    std::size_t bytes;  // consumed from the text, at least 1
};

// The code point that starts at byte `i` of `texto` (i < texto.size()).
ponto_codigo ler_utf8(std::string_view texto, std::size_t i);

void anexar_utf8(std::string& saida, char32_t valor);

// The text with each malformed sequence replaced by U+FFFD.
std::string utf8_saneado(std::string_view texto);

} // namespace mirevo
