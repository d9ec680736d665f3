#pragma once
// A measuring tool: the right button's drag on the image goes to the active
// one. It turns canvas points into its result and says what the canvas
// shows of it; the window paints that, so a tool holds no widget code.

#include "normalizacao.h"
#include "vista.h"

#include <string>
#include <vector>

namespace mirevo {

// Dashed yellow, 2 pixels wide, in canvas coordinates.
struct traco_linha {
    ponto inicio;
    ponto fim;
    bool operator==(const traco_linha&) const = default;
};

// Yellow Arial 12 bold, centred on `centro` (canvas coordinates).
struct rotulo {
    ponto centro;
    std::string texto;
    bool operator==(const rotulo&) const = default;
};

// The ellipse inscribed in the upright rectangle with these opposite
// corners (canvas coordinates), in the lines' pen.
struct contorno_elipse {
    ponto canto_a;
    ponto canto_b;
    bool operator==(const contorno_elipse&) const = default;
};

// Everything one tool has on the canvas; the window paints each kind the
// same way for every tool.
struct desenho {
    std::vector<traco_linha> linhas;
    std::vector<rotulo> rotulos;
    // Defaulted, so a drawing without ellipses may leave them out.
    std::vector<contorno_elipse> elipses = {};
    bool operator==(const desenho&) const = default;
};

// What a measurement reads: the view (scale, calibration, the mapping to the
// image), the frame on show, normalised, with its stored values, and the
// exam's data (its rescale, for a region's values).
struct contexto_medida {
    const vista& vista_atual;
    const pixels_normalizados& pixels;
    const conjunto_exame& exame;
};

class ferramenta {
public:
    virtual ~ferramenta() = default;

    // The right button goes down at canvas point `p` over an exam on show.
    virtual void iniciar(ponto p, const contexto_medida& contexto) = 0;
    // Motion with the button held; nothing while no drag is in progress.
    virtual void mover(ponto p, const contexto_medida& contexto) = 0;
    // The button comes up at `p`; nothing while no drag is in progress.
    virtual void finalizar(ponto p, const contexto_medida& contexto) = 0;
    virtual bool em_andamento() const = 0;

    virtual desenho desenho_atual() const = 0;
    // A new render deletes every drawing. A drag in progress goes on unseen
    // and still gives its result at the release.
    virtual void limpar() = 0;
};

} // namespace mirevo
