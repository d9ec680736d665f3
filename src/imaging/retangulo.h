#pragma once
// An axis-aligned rectangle of pixels: [x, x + largura) x [y, y + altura).

#include <algorithm>

namespace mirevo {

struct retangulo {
    int x = 0;
    int y = 0;
    int largura = 0;
    int altura = 0;

    int direita() const { return x + largura; }
    int baixo() const { return y + altura; }
    bool vazio() const { return largura <= 0 || altura <= 0; }
    bool operator==(const retangulo&) const = default;

    // Common part of two rectangles; empty (0 x 0) when they do not meet.
    // Sides are summed in 64 bits, so any request can be clipped safely.
    retangulo intersecao(const retangulo& o) const
    {
        const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const long long x1 = std::min<long long>(0LL + x + largura, 0LL + o.x + o.largura);
        const long long y1 = std::min<long long>(0LL + y + altura, 0LL + o.y + o.altura);
        if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
        return {x0, y0, int(x1 - x0), int(y1 - y0)};
    }

    // Grown by `margem` on every side, then clipped to `limite`; an empty
    // rectangle stays empty.
    retangulo expandido(int margem, const retangulo& limite) const
    {
        if (vazio()) return *this;
        return retangulo{x - margem, y - margem, largura + 2 * margem, altura + 2 * margem}.intersecao(limite);
    }
};

} // namespace mirevo
