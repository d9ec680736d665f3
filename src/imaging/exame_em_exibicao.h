#pragma once
// The frame on show of the exam on show: its normalised pixels and the
// renderer made from them, replaced together. The frame it holds is the
// one on show; the view model holds the one asked for.

#include "normalizacao.h"
#include "renderizador.h"

#include <cstdint>
#include <memory>

namespace mirevo {

class exame_em_exibicao {
public:
    // Nothing on show.
    exame_em_exibicao() = default;
    // Makes the renderer; throws erro_exibicao for pixels it cannot show.
    explicit exame_em_exibicao(std::shared_ptr<const pixels_normalizados> pixels);
    // With a renderer already made from `pixels`.
    exame_em_exibicao(std::shared_ptr<const pixels_normalizados> pixels,
                      std::shared_ptr<const renderizador> renderizador_pronto);

    explicit operator bool() const { return pixel_original_ != nullptr; }
    const std::shared_ptr<const pixels_normalizados>& pixel_original() const { return pixel_original_; }
    const std::shared_ptr<const renderizador>& renderizador_exame() const { return renderizador_; }
    // 0-based; only with something on show.
    std::uint32_t quadro() const { return pixel_original_->brutos().quadro; }

private:
    // In this order: the renderer is made from the pixels before they move in.
    std::shared_ptr<const renderizador> renderizador_;
    std::shared_ptr<const pixels_normalizados> pixel_original_;
};

} // namespace mirevo
