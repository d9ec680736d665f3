/*
 * Turns a drag into a region outline and labels with its statistics. While inicio_ is set a drag
 * is in progress, and guia_ is the corner following the pointer; desenho_atual adds their outline
 * to a copy of the finished drawing in feitos_. finalizar ends the drag, fixes the outline, maps
 * both corners to the image and measures between them. limpar drops the drawing but keeps inicio_,
 * so the release can still measure.
 */
#include "ferramenta_roi.h"

#include "numero_medido.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mirevo {

namespace {

constexpr double distancia_rotulo = 15;
constexpr double altura_linha_rotulo = 16;

std::string numero(double v) { return numero_medido(v, 1); }

// Whole values (stored integers, most of them) without a fraction.
std::string extremo(double v) { return numero_medido(v, v == std::nearbyint(v) ? 0 : 1); }

} // namespace

std::vector<std::string> textos_roi(const estatisticas_roi& e)
{
    std::vector<std::string> linhas;
    // Three channel means take the place of the single mean, and that line carries no unit.
    if (e.medias_canais.size() == 3)
        linhas.push_back("R " + numero(e.medias_canais[0]) + " · G " + numero(e.medias_canais[1])
                         + " · B " + numero(e.medias_canais[2]));
    else
        linhas.push_back("Média " + numero(e.media) + (e.hounsfield ? " HU" : ""));
    linhas.push_back("DP " + numero(e.desvio));
    linhas.push_back("Mín " + extremo(e.minimo) + " · Máx " + extremo(e.maximo));
    linhas.push_back("Área " + numero(e.area) + (e.unidade == unidade_medida::mm ? " mm²" : " px²"));
    if (e.reescala_invalida) linhas.push_back("Reescala inválida: valores armazenados");
    return linhas;
}

void ferramenta_roi::iniciar(ponto p, const contexto_medida&)
{
    // A press without a release leaves the outline it had drawn.
    if (inicio_ && guia_) contornar(feitos_, *inicio_, *guia_);
    inicio_ = p;
    guia_ = p;
}

void ferramenta_roi::mover(ponto p, const contexto_medida&)
{
    // After limpar has emptied guia_, motion must not set it again, or the removed outline would
    // reappear.
    if (inicio_ && guia_) guia_ = p;
}

void ferramenta_roi::finalizar(ponto p, const contexto_medida& contexto)
{
    if (!inicio_) return;
    // Emptying inicio_ here ends the drag even when a return below skips the labels.
    const ponto inicio = *std::exchange(inicio_, std::nullopt);
    guia_.reset();
    contornar(feitos_, inicio, p);
    // Through the view's own mapping, so a turned or mirrored picture
    // measures the pixels it shows.
    const auto a = contexto.vista_atual.para_imagem(contexto.vista_atual.para_visor(inicio));
    const auto b = contexto.vista_atual.para_imagem(contexto.vista_atual.para_visor(p));
    if (!a || !b) return;
    const auto estatisticas =
        medir_roi(contexto.pixels.brutos(), contexto.exame, regiao_entre(forma_, a->x, a->y, b->x, b->y));
    if (!estatisticas) return;
    // The larger y is the lower edge whichever way the drag went: from y 80 to 40, the first label
    // is centred at 95 and the next at 111.
    const ponto centro{(inicio.x + p.x) / 2, std::max(inicio.y, p.y) + distancia_rotulo};
    const auto linhas = textos_roi(*estatisticas);
    for (std::size_t i = 0; i < linhas.size(); ++i)
        feitos_.rotulos.push_back({{centro.x, centro.y + double(i) * altura_linha_rotulo}, linhas[i]});
}

desenho ferramenta_roi::desenho_atual() const
{
    desenho d = feitos_;
    if (inicio_ && guia_) contornar(d, *inicio_, *guia_);
    return d;
}

void ferramenta_roi::limpar()
{
    feitos_ = {};
    guia_.reset();
}

void ferramenta_roi::contornar(desenho& d, ponto a, ponto b) const
{
    if (forma_ == forma_roi::elipse) {
        d.elipses.push_back({a, b});
        return;
    }
    // The two remaining corners, so the lines run a, c, b, e and back to a.
    const ponto c{b.x, a.y}, e{a.x, b.y};
    d.linhas.insert(d.linhas.end(), {{a, c}, {c, b}, {b, e}, {e, a}});
}

} // namespace mirevo
