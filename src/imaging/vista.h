#pragma once
// What the main window shows and how: the zoom, the fit, the pan, the mapping
// from the viewport to the image, the distance a measurement spans, the
// adjustments and the render request they make. The window wires its widgets
// to one of these and paints what it says.
//
// Three frames of reference: the viewport (`visor`: pointer positions), the
// canvas (the viewport moved by the pan origin, whole pixels) and the image
// (the stored image's own pixels, whatever the turn or mirror on show).

#include "exame.h"
#include "geometria.h"
#include "pedido_render.h"
#include "retangulo.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace mirevo {

struct ponto {
    double x = 0;
    double y = 0;
    bool operator==(const ponto&) const = default;
};

// The pan origin: the canvas point at the viewport's top-left corner.
struct deslocamento {
    int x = 0;
    int y = 0;
    bool operator==(const deslocamento&) const = default;
};

class vista {
public:
    // 20% per wheel step.
    static constexpr int passos_zoom_por_unidade = 5;

    double zoom() const { return zoom_; }
    // As the zoom slider gives it: already within its range.
    void definir_zoom(double zoom) { zoom_ = zoom; }
    // One step per wheel event whatever its size, clamped to 1..8; a
    // delta that is not positive zooms out. Steps land on the grid 1, 1.2,
    // 1.4 ... 8, each the double nearest its decimal value; from a slider
    // position between two, on the next one in the step's direction.
    void passo_roda(int delta);
    // The label's value: the percentage rounded to the nearest whole.
    int zoom_percentual() const { return static_cast<int>(std::lround(zoom_ * 100)); }

    const ajustes_exibicao& ajustes() const { return ajustes_; }
    double brilho() const { return ajustes_.brilho; }
    double contraste() const { return ajustes_.contraste; }
    double nitidez() const { return ajustes_.nitidez; }
    // One of the numeric adjustments, as its slider gives it.
    void definir(double ajustes_exibicao::*campo, double valor) { ajustes_.*campo = valor; }
    // The display window, or none for the default min-max picture.
    const std::optional<janela_exibicao>& janela() const { return ajustes_.janela; }
    void definir_janela(std::optional<janela_exibicao> janela) { ajustes_.janela = std::move(janela); }
    // A middle-button drag from `visor` changes the display window from
    // what it was when the button went down: each pixel right widens it,
    // and each pixel down raises its centre, by 1/256 of that width (at
    // least one unit of the exam's values). Nothing without a window.
    void marcar_janela(ponto visor);
    void arrastar_janela(ponto visor);

    // The turn and mirror of the picture, each acting on it as it is shown
    // now, and the grey-scale inversion. A turn or a mirror counts from the
    // next fit, which puts the image's centre in the viewport's centre.
    const transformacao& transformacao_atual() const { return ajustes_.transformacao; }
    bool invertida() const { return ajustes_.invertida; }
    // Quarter turns clockwise; negative ones anticlockwise.
    void girar(int quartos) { definir_transformacao(ajustes_.transformacao.girada(quartos)); }
    void espelhar_h() { definir_transformacao(ajustes_.transformacao.espelhada_h()); }
    void espelhar_v() { definir_transformacao(ajustes_.transformacao.espelhada_v()); }
    void definir_transformacao(const transformacao& t)
    {
        ajustes_.transformacao = t;
        origem_ = {};
    }
    void alternar_inversao() { ajustes_.invertida = !ajustes_.invertida; }

    // The picture of the drawn image `g` at the current adjustments.
    pedido_render pedido(const geometria_render& g) const { return {ajustes_, g.largura, g.altura}; }

    // Zoom 1, the adjustments at their defaults, the default picture, no
    // turn, mirror or inversion, and the drawn image's centre in the
    // viewport's centre, as a new exam starts.
    void resetar();

    // The file's frame count and the frame asked for (0-based), which the
    // frame control shows; a load sets the count and goes back to the first.
    // A reset keeps the frame.
    std::uint32_t quadros() const { return quadros_; }
    std::uint32_t quadro() const { return quadro_; }
    void definir_quadros(std::uint32_t total);
    // Clamped to the first and the last frame.
    void definir_quadro(std::int64_t quadro);
    // The frame `passo` frames away from the one asked for, clamped: the
    // keys stop at both ends instead of wrapping round.
    std::uint32_t quadro_a(std::int64_t passo) const;

    // What a pixel of the stored image measures: the row spacing (vertical),
    // then the column spacing (horizontal), in the calibration's unit.
    const std::pair<double, double>& espacamento() const { return calibracao_.espacamento; }
    unidade_medida unidade() const { return calibracao_.unidade; }
    void definir_calibracao(const calibracao& c) { calibracao_ = c; }

    // The drawn image of an lw x lh stored image in a cw x ch canvas at the
    // current zoom, turned as shown (a quarter turn fits the image's height
    // across); throws erro_exibicao like calcular_geometria.
    geometria_render enquadrar(int cw, int ch, int lw, int lh) const;
    // A render succeeded with `g`, fitted at the current settings: its
    // scale becomes the current one, its image the one points map to, the
    // drawn image the limits of the pan, and the origin is confined to them
    // in a viewport of visor_largura x visor_altura.
    void aplicar(const geometria_render& g, int visor_largura, int visor_altura);
    // The last render was fitted to a cw x ch canvas.
    bool enquadrada_em(int cw, int ch) const;
    // None until a render succeeds.
    std::optional<double> escala_atual() const;
    // The drawn image on the canvas; none until a render succeeds.
    std::optional<retangulo> limites() const;

    deslocamento origem() const { return origem_; }
    // The image point in the middle of the viewport at the last render; none
    // until a render succeeds.
    std::optional<ponto> centro_visto() const;
    // Moves the origin so that the image point `imagem` is in the middle of a
    // visor_largura x visor_altura viewport, within the limits; nothing before
    // a render.
    void centralizar_em(ponto imagem, int visor_largura, int visor_altura);
    // The pointer goes down at `visor`; a drag starts from the origin now.
    void marcar(ponto visor);
    // Moves the origin so that the content follows the pointer one to one,
    // within the limits. A limit wider than the viewport keeps the viewport
    // inside it; a narrower one stays wholly inside the viewport, so a pan
    // can never lose the image. Before any render nothing limits it.
    void arrastar(ponto visor, int visor_largura, int visor_altura);

    ponto para_tela(ponto visor) const { return {visor.x + origem_.x, visor.y + origem_.y}; }
    ponto para_visor(ponto tela) const { return {tela.x - origem_.x, tela.y - origem_.y}; }
    // In the stored image's pixels, through the turn and mirror of the last
    // fit; none until a render succeeds.
    std::optional<ponto> para_imagem(ponto visor) const;
    std::optional<ponto> de_imagem(ponto imagem) const;

    // Distance between two canvas points at the current scale, in the
    // calibration's unit, whatever the turn; none until a render succeeds.
    std::optional<double> distancia(ponto inicio, ponto fim) const;

private:
    deslocamento confinar(deslocamento origem, int visor_largura, int visor_altura) const;
    // The canvas point of an image point; only after a render.
    ponto na_tela(ponto imagem) const;

    double zoom_ = faixa_zoom.padrao;
    ajustes_exibicao ajustes_;
    ponto marca_arrasto_janela_;
    janela_exibicao janela_marcada_;
    calibracao calibracao_;
    std::uint32_t quadros_ = 1;
    std::uint32_t quadro_ = 0;
    std::optional<geometria_render> geometria_;
    // The stored image and the turn of the last render: points map through
    // the picture on show, whatever the settings say until the next one.
    std::pair<int, int> imagem_;
    transformacao transformacao_;
    deslocamento origem_;
    ponto marca_visor_;
    deslocamento marca_origem_;
};

} // namespace mirevo
