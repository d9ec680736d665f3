#pragma once
// The shown picture's transform after a sequence of keys, as the user
// presses them, for the tests of turns, mirrors and orientation letters.

#include "transformacao.h"

#include <string>

namespace mirevo::teste {

// R: a quarter turn clockwise, L: anticlockwise, H: left-right, V: top-bottom.
inline transformacao aplicar_teclas(const std::string& teclas)
{
    transformacao t;
    for (const char c : teclas) {
        if (c == 'R') t = t.girada(1);
        if (c == 'L') t = t.girada(-1);
        if (c == 'H') t = t.espelhada_h();
        if (c == 'V') t = t.espelhada_v();
    }
    return t;
}

} // namespace mirevo::teste
