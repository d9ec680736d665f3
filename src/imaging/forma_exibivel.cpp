/*
 * Checks the channel count, then for empty sides, then for sides too long, and throws at the first
 * failure.
 */
#include "forma_exibivel.h"

#include "erro_exibicao.h"

#include <limits>
#include <string>

namespace mirevo {

void exigir_forma_exibivel(const pixels_normalizados& pixels)
{
    if (pixels.canais() != 1 && pixels.canais() != 3)
        throw erro_exibicao("a imagem tem " + std::to_string(pixels.canais())
                            + " amostras por pixel; só é possível exibir tons de cinza ou RGB");
    if (pixels.linhas() == 0 || pixels.colunas() == 0)
        throw erro_exibicao("a imagem não tem pixels");
    // A quarter of int's maximum, 536870911 with a 32-bit int, so four times an accepted side
    // still fits in int.
    constexpr auto maior_lado = std::uint32_t(std::numeric_limits<int>::max() / 4);
    if (pixels.linhas() > maior_lado || pixels.colunas() > maior_lado)
        throw erro_exibicao("a imagem é grande demais para exibir");
}

} // namespace mirevo
