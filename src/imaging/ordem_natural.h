#pragma once
// File names as people sort them: IM2 before IM10.

#include <string_view>

namespace mirevo {

// Negative, zero or positive as `a` sorts before, with or after `b`: runs of
// digits by their value (IM2 before IM10), the rest in any letter case, and
// the bytes themselves last, so that only equal strings compare equal.
int comparar_natural(std::string_view a, std::string_view b);

} // namespace mirevo
