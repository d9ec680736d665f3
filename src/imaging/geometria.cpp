#include "geometria.h"

#include <algorithm>
#include <cmath>

namespace mirevo {

namespace {

// The drawn side, truncated; refused when not positive or beyond int.
int lado_desenhado(int lado_imagem, double escala)
{
    const double lado = std::trunc(lado_imagem * escala);
    if (!(lado >= 1.0)) throw erro_exibicao("a tela é pequena demais para exibir a imagem");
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
    g.escala_ajuste = std::min(double(cw - 20) / lw, double(ch - 20) / lh);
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
