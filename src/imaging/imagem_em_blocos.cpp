/*
 * Divides a picture into square blocks and computes them only when asked. garantir collects the
 * blocks meeting a rectangle whose valido_ flag is unset, fills them in parallel in one full-size
 * buffer, then sets their flags. pendente reports those same missing blocks as one bounding
 * rectangle without computing them. Rows may be read only where garantir has already run since the
 * last invalidar.
 */
#include "imagem_em_blocos.h"

#include "paralelo.h"

#include <algorithm>

namespace mirevo {

// Block counts round up so a partial block covers the far edge: 1000 pixels with a side of 256
// give 4 blocks, the last 232 wide.
imagem_em_blocos::imagem_em_blocos(int largura, int altura, int canais, int lado_bloco)
    : largura_(largura), altura_(altura), canais_(canais), lado_bloco_(lado_bloco),
      blocos_x_((largura + lado_bloco - 1) / lado_bloco), blocos_y_((altura + lado_bloco - 1) / lado_bloco),
      valido_(std::size_t(blocos_x_) * blocos_y_, 0)
{
}

void imagem_em_blocos::invalidar()
{
    std::fill(valido_.begin(), valido_.end(), 0);
}

retangulo imagem_em_blocos::cobertura(const retangulo& r) const
{
    const retangulo dentro = r.intersecao({0, 0, largura_, altura_});
    if (dentro.vazio()) return dentro;
    // Integer division moves the start back to a block edge and the end forward to one: with a
    // side of 256, 300 to 520 becomes 256 to 768, cut at the picture's edge.
    const int x0 = dentro.x / lado_bloco_ * lado_bloco_, y0 = dentro.y / lado_bloco_ * lado_bloco_;
    const int x1 = std::min((dentro.direita() + lado_bloco_ - 1) / lado_bloco_ * lado_bloco_, largura_);
    const int y1 = std::min((dentro.baixo() + lado_bloco_ - 1) / lado_bloco_ * lado_bloco_, altura_);
    return {x0, y0, x1 - x0, y1 - y0};
}

template <typename F>
void imagem_em_blocos::para_cada_bloco(const retangulo& r, F&& f) const
{
    const retangulo c = cobertura(r);
    if (c.vazio()) return;
    for (int by = c.y / lado_bloco_; by * lado_bloco_ < c.baixo(); ++by)
        for (int bx = c.x / lado_bloco_; bx * lado_bloco_ < c.direita(); ++bx) f(bx, by);
}

retangulo imagem_em_blocos::pendente(const retangulo& r) const
{
    // The bounds start inverted, so when no block is missing x1 stays 0 and the result is empty.
    int x0 = largura_, y0 = altura_, x1 = 0, y1 = 0;
    para_cada_bloco(r, [&](int bx, int by) {
        if (valido_[std::size_t(by) * blocos_x_ + bx]) return;
        x0 = std::min(x0, bx * lado_bloco_);
        y0 = std::min(y0, by * lado_bloco_);
        x1 = std::max(x1, (bx + 1) * lado_bloco_);
        y1 = std::max(y1, (by + 1) * lado_bloco_);
    });
    if (x1 <= x0) return {0, 0, 0, 0};
    return retangulo{x0, y0, x1 - x0, y1 - y0}.intersecao({0, 0, largura_, altura_});
}

void imagem_em_blocos::garantir(const retangulo& r, const calculo_bloco& calcular)
{
    std::vector<int> faltam;
    para_cada_bloco(r, [&](int bx, int by) {
        if (!valido_[std::size_t(by) * blocos_x_ + bx]) faltam.push_back(by * blocos_x_ + bx);
    });
    if (faltam.empty()) return;
    if (!dados_) dados_.reset(new std::uint8_t[passo() * std::size_t(altura_)]);
    // Each index in faltam is a different block, so parallel calls get separate areas of the
    // buffer.
    em_paralelo(int(faltam.size()), 1, [&](int inicio, int fim) {
        for (int i = inicio; i < fim; ++i) {
            const int bx = faltam[i] % blocos_x_, by = faltam[i] / blocos_x_;
            const retangulo bloco = retangulo{bx * lado_bloco_, by * lado_bloco_, lado_bloco_, lado_bloco_}.intersecao(
                {0, 0, largura_, altura_});
            calcular(bloco, dados_.get() + std::size_t(bloco.y) * passo() + std::size_t(bloco.x) * canais_, passo());
        }
    });
    // Flags are set only after the computation has returned, so a block is not marked valid before
    // its pixels exist.
    for (const int i : faltam) valido_[i] = 1;
}

} // namespace mirevo
