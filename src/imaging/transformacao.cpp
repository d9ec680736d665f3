/*
 * Combines turns and mirrors into one turn-then-mirror pair and maps sizes, points and spacings
 * with it. Operations return a changed copy. para_exibida turns, then mirrors; para_imagem undoes
 * the mirror first, so a change to one needs its inverse in the other.
 */
#include "transformacao.h"

namespace mirevo {

transformacao transformacao::girada(int quartos) const
{
    transformacao t = *this;
    // A turn after a mirror is the mirror after the opposite turn.
    const int passo = espelho_ ? -(quartos % 4) : quartos % 4;
    // C++'s % keeps the dividend's sign, hence the added 4: from 0, a step of -1 gives -1, then 3.
    t.quartos_ = ((quartos_ + passo) % 4 + 4) % 4;
    return t;
}

transformacao transformacao::espelhada_h() const
{
    transformacao t = *this;
    t.espelho_ = !espelho_;
    return t;
}

transformacao transformacao::espelhada_v() const
{
    // Top-bottom is left-right after half a turn, whichever comes first.
    transformacao t = *this;
    // Half a turn is the same both ways, so an existing mirror needs no sign change here.
    t.quartos_ = (quartos_ + 2) % 4;
    t.espelho_ = !espelho_;
    return t;
}

std::pair<int, int> transformacao::tamanho_exibido(int largura, int altura) const
{
    if (eixos_trocados()) return {altura, largura};
    return {largura, altura};
}

std::pair<double, double> transformacao::para_exibida(double x, double y, int largura, int altura) const
{
    const double w = largura, h = altura;
    std::pair<double, double> p;
    switch (quartos_) {
    case 1: p = {h - y, x}; break;
    case 2: p = {w - x, h - y}; break;
    case 3: p = {y, w - x}; break;
    default: p = {x, y}; break;
    }
    // The mirror spans the shown width: a 640 x 480 image after one turn uses 480.
    if (espelho_) p.first = tamanho_exibido(largura, altura).first - p.first;
    return p;
}

std::pair<double, double> transformacao::para_imagem(double x, double y, int largura, int altura) const
{
    if (espelho_) x = tamanho_exibido(largura, altura).first - x;
    const double w = largura, h = altura;
    switch (quartos_) {
    case 1: return {y, h - x};
    case 2: return {w - x, h - y};
    case 3: return {w - y, x};
    default: return {x, y};
    }
}

std::pair<double, double> transformacao::espacamento_exibido(const std::pair<double, double>& espacamento) const
{
    if (eixos_trocados()) return {espacamento.second, espacamento.first};
    return espacamento;
}

} // namespace mirevo
