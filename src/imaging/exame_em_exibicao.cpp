/*
 * Keeps a frame's pixels and its renderer as one pair, either building the renderer or taking one
 * already made.
 */
#include "exame_em_exibicao.h"

#include <utility>

namespace mirevo {

exame_em_exibicao::exame_em_exibicao(std::shared_ptr<const pixels_normalizados> pixels)
    : renderizador_(std::make_shared<const renderizador>(pixels)), pixel_original_(std::move(pixels))
{
}

// The caller guarantees that both belong together; they are stored as given.
exame_em_exibicao::exame_em_exibicao(std::shared_ptr<const pixels_normalizados> pixels,
                                     std::shared_ptr<const renderizador> renderizador_pronto)
    : renderizador_(std::move(renderizador_pronto)), pixel_original_(std::move(pixels))
{
}

} // namespace mirevo
