/*
 * Picks one image per call by trying positions in order of priority and returning the first that
 * is inside the stack and not ready.
 */
#include "antecipacao.h"

#include <algorithm>

namespace mirevo {

std::optional<std::uint32_t> proxima_antecipacao(std::uint32_t atual, int sentido, std::uint32_t total,
                                                 const std::function<bool(std::uint32_t)>& pronto)
{
    const std::int64_t passo = sentido < 0 ? -1 : 1;
    // `distancia` images away, ahead (passo) or behind (-passo).
    const auto candidata = [&](std::int64_t distancia, std::int64_t lado) -> std::optional<std::uint32_t> {
        const std::int64_t i = std::int64_t(atual) + lado * distancia;
        if (i < 0 || i >= std::int64_t(total) || pronto(std::uint32_t(i))) return std::nullopt;
        return std::uint32_t(i);
    };
    for (std::int64_t d = 1; d <= antecipar_adiante; ++d)
        if (const auto i = candidata(d, passo)) return i;
    for (std::int64_t d = 1; d <= antecipar_atras; ++d)
        if (const auto i = candidata(d, -passo)) return i;
    // Starts again at 1: positions already tried were ready or out of range, so they are just
    // passed over again. With atual inside the stack, no image is farther than total - 1.
    for (std::int64_t d = 1; d < std::int64_t(total); ++d) {
        if (const auto i = candidata(d, passo)) return i;
        if (const auto i = candidata(d, -passo)) return i;
    }
    // The current image, at distance 0, comes last.
    if (const auto i = candidata(0, passo)) return i;
    return std::nullopt;
}

} // namespace mirevo
