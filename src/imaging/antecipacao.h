#pragma once
// Which image of a stack to read ahead next: the next 10 in the direction
// the user scrolls, the previous 2, then the rest of the stack, nearest
// first (the next before the previous at the same distance).

#include <cstdint>
#include <functional>
#include <optional>

namespace mirevo {

inline constexpr std::uint32_t antecipar_adiante = 10;
inline constexpr std::uint32_t antecipar_atras = 2;

// `sentido` > 0 forwards (towards the end), < 0 backwards. None when every
// image is `pronto` (held, or not to be read).
std::optional<std::uint32_t> proxima_antecipacao(std::uint32_t atual, int sentido, std::uint32_t total,
                                                 const std::function<bool(std::uint32_t)>& pronto);

} // namespace mirevo
