/*
 * Keeps the state of the picture on show and maps points between viewport, canvas and image. A
 * render goes through two steps: enquadrar computes a fit from the current settings without
 * storing it, and aplicar records the one that was drawn. Point mapping, pan limits and distances
 * read only that recorded geometry, so settings changed since then don't affect them. Both drags
 * work from a mark taken at the press, so marcar and marcar_janela come before arrastar and
 * arrastar_janela.
 */
#include "vista.h"

#include <algorithm>
#include <cmath>

namespace mirevo {

namespace {

// One axis of the pan: the limit runs from r1 to r2 on the canvas.
int confinar_eixo(int origem, int visor, double r1, double r2)
{
    // The two bounds trade places with the image's size, hence the min and max. In a 400-pixel
    // viewport, an image from 0 to 1000 allows origins 0 to 600; one from 100 to 300 allows -100
    // to 100, which keeps it wholly visible.
    const double a = r1;
    const double b = r2 - visor;
    return static_cast<int>(std::lround(std::clamp<double>(origem, std::min(a, b), std::max(a, b))));
}

} // namespace

void vista::passo_roda(int delta)
{
    // Counted in whole steps from the minimum, so that no sum of binary
    // fractions drifts off the grid; one division rounds to the nearest.
    constexpr double n = passos_zoom_por_unidade;
    constexpr double ultimo = (faixa_zoom.maximo - faixa_zoom.minimo) * n;
    const double posicao = (zoom_ - faixa_zoom.minimo) * n;
    // Absorbs the rounding of a grid value, so that it counts as on the grid.
    constexpr double folga = 1e-9;
    // From 1.5 the position is 2.5: a step up lands on 3, zoom 1.6, and a step down on 2, zoom
    // 1.4. On a grid value the +1 or -1 forces a full step.
    const double passo = delta > 0 ? std::floor(posicao + folga) + 1 : std::ceil(posicao - folga) - 1;
    zoom_ = (faixa_zoom.minimo * n + std::clamp(passo, 0.0, ultimo)) / n;
}

// The last render's geometry, the frame and the calibration stay; the origin is confined again at
// the next aplicar.
void vista::resetar()
{
    zoom_ = faixa_zoom.padrao;
    ajustes_ = {};
    // The origin that puts the drawn image's centre in the viewport's centre.
    origem_ = {};
}

void vista::marcar_janela(ponto visor)
{
    marca_arrasto_janela_ = visor;
    // A copy of the window at the press: each move is computed from it, so rounding and the
    // width's lower bound don't accumulate during a drag.
    if (ajustes_.janela) janela_marcada_ = *ajustes_.janela;
}

void vista::arrastar_janela(ponto visor)
{
    auto& janela = ajustes_.janela;
    if (!janela) return;
    // A width of 1024 gives 4 units per pixel, so 10 pixels right make it 1064; a width of 100
    // would give less than 1 and uses 1.
    const double passo = std::max(janela_marcada_.largura / 256.0, 1.0);
    janela->largura = std::max(janela_marcada_.largura + (visor.x - marca_arrasto_janela_.x) * passo, 1.0);
    janela->centro = janela_marcada_.centro + (visor.y - marca_arrasto_janela_.y) * passo;
}

void vista::definir_quadros(std::uint32_t total)
{
    // At least one frame, so that quadros_ - 1 is a valid upper bound in the clamps below.
    quadros_ = std::max<std::uint32_t>(total, 1);
    quadro_ = 0;
}

void vista::definir_quadro(std::int64_t quadro)
{
    quadro_ = static_cast<std::uint32_t>(std::clamp<std::int64_t>(quadro, 0, std::int64_t(quadros_) - 1));
}

std::uint32_t vista::quadro_a(std::int64_t passo) const
{
    // The sum is signed and 64 bits wide: from frame 0, a step of -1 gives -1 and clamps to 0
    // instead of wrapping to a huge unsigned number.
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(std::int64_t(quadro_) + passo, 0, std::int64_t(quadros_) - 1));
}

geometria_render vista::enquadrar(int cw, int ch, int lw, int lh) const
{
    const auto [largura, altura] = ajustes_.transformacao.tamanho_exibido(lw, lh);
    return calcular_geometria(cw, ch, largura, altura, zoom_);
}

void vista::aplicar(const geometria_render& g, int visor_largura, int visor_altura)
{
    geometria_ = g;
    transformacao_ = ajustes_.transformacao;
    // The fitted image is the stored one turned; a turn's swap undoes itself.
    imagem_ = transformacao_.tamanho_exibido(g.imagem_largura, g.imagem_altura);
    // Comes last because confinar takes its limits from the geometria_ just stored.
    origem_ = confinar(origem_, visor_largura, visor_altura);
}

bool vista::enquadrada_em(int cw, int ch) const
{
    return geometria_ && geometria_->tela_largura == cw && geometria_->tela_altura == ch;
}

std::optional<double> vista::escala_atual() const
{
    if (!geometria_) return std::nullopt;
    return geometria_->escala_atual;
}

std::optional<retangulo> vista::limites() const
{
    if (!geometria_) return std::nullopt;
    return retangulo{geometria_->esquerda(), geometria_->topo(), geometria_->largura, geometria_->altura};
}

void vista::marcar(ponto visor)
{
    marca_visor_ = visor;
    marca_origem_ = origem_;
}

void vista::arrastar(ponto visor, int visor_largura, int visor_altura)
{
    // The origin moves against the pointer: 30 pixels right lower x by 30, which shifts the
    // content right. Measuring from the mark lets the content meet the pointer again after a drag
    // ran past a limit.
    const double x = marca_origem_.x - (visor.x - marca_visor_.x);
    const double y = marca_origem_.y - (visor.y - marca_visor_.y);
    origem_ = confinar({static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))}, visor_largura,
                       visor_altura);
}

deslocamento vista::confinar(deslocamento origem, int visor_largura, int visor_altura) const
{
    const auto r = limites();
    if (!r) return origem;
    return {confinar_eixo(origem.x, visor_largura, r->x, r->direita()),
            confinar_eixo(origem.y, visor_altura, r->y, r->baixo())};
}

std::optional<ponto> vista::para_imagem(ponto visor) const
{
    if (!geometria_) return std::nullopt;
    // Viewport to canvas by the origin, canvas to shown image by the drawn corner and scale, then
    // back through the turn and mirror to stored pixels.
    const ponto tela = para_tela(visor);
    const auto [x, y] = transformacao_.para_imagem((tela.x - geometria_->esquerda()) / geometria_->escala_atual,
                                                   (tela.y - geometria_->topo()) / geometria_->escala_atual,
                                                   imagem_.first, imagem_.second);
    return ponto{x, y};
}

ponto vista::na_tela(ponto imagem) const
{
    // The inverse of para_imagem up to the canvas. It reads geometria_ without a test, so callers
    // check it first.
    const auto [x, y] = transformacao_.para_exibida(imagem.x, imagem.y, imagem_.first, imagem_.second);
    return {x * geometria_->escala_atual + geometria_->esquerda(), y * geometria_->escala_atual + geometria_->topo()};
}

std::optional<ponto> vista::de_imagem(ponto imagem) const
{
    if (!geometria_) return std::nullopt;
    return para_visor(na_tela(imagem));
}

std::optional<ponto> vista::centro_visto() const
{
    if (!geometria_) return std::nullopt;
    // Uses the canvas size of the last render, not the viewport's present size, so a resize before
    // the next fit doesn't change which point counts as the middle.
    return para_imagem({geometria_->tela_largura / 2.0, geometria_->tela_altura / 2.0});
}

void vista::centralizar_em(ponto imagem, int visor_largura, int visor_altura)
{
    if (!geometria_) return;
    const ponto tela = na_tela(imagem);
    // The origin is the viewport's top-left corner, half a viewport before its middle.
    origem_ = confinar({static_cast<int>(std::lround(tela.x - visor_largura / 2.0)),
                        static_cast<int>(std::lround(tela.y - visor_altura / 2.0))},
                       visor_largura, visor_altura);
}

std::optional<double> vista::distancia(ponto inicio, ponto fim) const
{
    if (!geometria_) return std::nullopt;
    // At scale 2, with both spacings 0.5, canvas offsets of 60 and 80 are 30 and 40 image pixels,
    // or 15 and 20 units: a distance of 25.
    const double dx = std::abs(fim.x - inicio.x) / geometria_->escala_atual;
    const double dy = std::abs(fim.y - inicio.y) / geometria_->escala_atual;
    // Along the shown axes: a quarter turn swaps the row and column spacings.
    const auto [linhas, colunas] = transformacao_.espacamento_exibido(calibracao_.espacamento);
    // The column spacing separates neighbours along a row, so it measures the horizontal part.
    const double horizontal = dx * colunas;
    const double vertical = dy * linhas;
    return std::sqrt(horizontal * horizontal + vertical * vertical);
}

} // namespace mirevo
