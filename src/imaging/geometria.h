#pragma once
// Where and how large the image is drawn on the canvas.

#include "erro_exibicao.h"

namespace mirevo {

struct geometria_render {
    int tela_largura = 0;      // canvas size used (800 x 600 when not laid out)
    int tela_altura = 0;
    double escala_ajuste = 0;  // canvas pixels per image pixel at zoom 1
    double escala_atual = 0;   // escala_ajuste * zoom
    int largura = 0;           // size of the drawn image, truncated
    int altura = 0;
    int centro_x = 0;          // canvas point of the image centre
    int centro_y = 0;
    int imagem_largura = 0;    // the image fitted, before the zoom
    int imagem_altura = 0;

    // Top-left corner of the drawn image, as a centre-anchored item places it.
    int esquerda() const { return centro_x - largura / 2; }
    int topo() const { return centro_y - altura / 2; }
};

// Fits an lw x lh image into a cw x ch canvas less a margin of 10 on each
// side, but never smaller than one pixel on either axis, then applies the
// zoom. A canvas narrower than 10 counts as 800 x 600. Throws erro_exibicao
// when the margin leaves no canvas, or the drawn size would pass 10^9.
geometria_render calcular_geometria(int cw, int ch, int lw, int lh, double zoom);

} // namespace mirevo
