#include "geometria.h"

#include <algorithm>
#include <cmath>

namespace mirevo {

namespace {

// The drawn side, truncated, and never below one pixel: lado * (1 / lado)
// may round to just under 1. Refused beyond int.
int lado_desenhado(int lado_imagem, double escala)
{
    const double lado = std::max(1.0, std::trunc(lado_imagem * escala));
    if (lado > 1e9) throw erro_exibicao("a imagem ampliada é grande demais para exibir");
    return static_cast<int>(lado);
}

} // namespace

geometria_render calcular_geometria(int cw, int ch, int lw, int lh, double zoom)
{
    if (lw <= 0 || lh <= 0) throw erro_exibicao("a imagem não tem pixels");
    if (cw < 10) {
        cw = 800;
        ch = 600;
    }
    geometria_render g;
    g.tela_largura = cw;
    g.tela_altura = ch;
    const double ajuste = std::min(double(cw - 20) / lw, double(ch - 20) / lh);
    if (!(ajuste > 0)) throw erro_exibicao("a tela é pequena demais para exibir a imagem");
    // A 1 x 65535 strip fits at a scale that draws it less than a pixel
    // wide: the fit keeps one pixel on each axis, and the rest is panned to.
    g.escala_ajuste = std::max(ajuste, 1.0 / std::min(lw, lh));
    g.escala_atual = g.escala_ajuste * zoom;
    g.largura = lado_desenhado(lw, g.escala_atual);
    g.altura = lado_desenhado(lh, g.escala_atual);
    g.imagem_largura = lw;
    g.imagem_altura = lh;
    g.centro_x = cw / 2;
    g.centro_y = ch / 2;
    return g;
}

} // namespace mirevo
