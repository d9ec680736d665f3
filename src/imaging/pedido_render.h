#pragma once
// What one picture depends on besides the exam: the adjustments, one
// comparable value, and the size. The view model builds it, the renderer
// keys its caches by it, so a new setting is one more field of
// ajustes_exibicao and reaches both at once.

#include "janela.h"
#include "transformacao.h"

#include <optional>

namespace mirevo {

// A control's range and start value: the view model resets to it and the
// slider is built from it.
struct faixa {
    double minimo;
    double maximo;
    double padrao;
};

inline constexpr faixa faixa_zoom{1.0, 8.0, 1.0};
inline constexpr faixa faixa_brilho{-100.0, 100.0, 0.0};
inline constexpr faixa faixa_contraste{0.1, 3.0, 1.0};
inline constexpr faixa faixa_nitidez{0.0, 5.0, 0.0};

struct ajustes_exibicao {
    double brilho = faixa_brilho.padrao;
    double contraste = faixa_contraste.padrao;
    double nitidez = faixa_nitidez.padrao;  // the sharpen filter is applied int(nitidez) times
    std::optional<janela_exibicao> janela = std::nullopt;  // none: the normalised (min-max) picture
    // Moves the resampled pixels, after everything else.
    ::mirevo::transformacao transformacao{};
    // Each 8-bit value k becomes 255 - k before brightness and contrast.
    bool invertida = false;
    bool operator==(const ajustes_exibicao&) const = default;
};

// Whether two settings give the same adjusted source, before sharpening:
// everything counts but the sharpness and the turn (the source is kept
// unturned), so a setting added later counts too.
inline bool mesma_fonte_ajustada(ajustes_exibicao a, const ajustes_exibicao& b)
{
    a.nitidez = b.nitidez;
    a.transformacao = b.transformacao;
    return a == b;
}

// A canvas item keeps its own, so pictures of different sizes never undo
// each other's settings.
struct pedido_render {
    ajustes_exibicao ajustes;
    int largura = 0;  // the full size of the resampled (zoomed) image, as shown (turned)
    int altura = 0;
    bool operator==(const pedido_render&) const = default;
};

} // namespace mirevo
