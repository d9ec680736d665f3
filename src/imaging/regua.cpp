#include "regua.h"

#include "textos_exame.h"

#include <utility>

namespace mirevo {

namespace {

constexpr double distancia_rotulo = 15;

} // namespace

void regua::iniciar(ponto p, const contexto_medida&)
{
    // A press without a release leaves the line it had drawn.
    if (guia_) feitos_.linhas.push_back(*guia_);
    inicio_ = p;
    guia_ = traco_linha{p, p};
}

void regua::mover(ponto p, const contexto_medida&)
{
    if (inicio_ && guia_) guia_->fim = p;
}

void regua::finalizar(ponto p, const contexto_medida& contexto)
{
    if (!inicio_) return;
    const ponto inicio = *std::exchange(inicio_, std::nullopt);
    // The line stays where the last motion left it, not at the release.
    if (guia_) feitos_.linhas.push_back(*std::exchange(guia_, std::nullopt));
    // Without a render there is no scale to measure with.
    const auto distancia = contexto.vista_atual.distancia(inicio, p);
    if (!distancia) return;
    feitos_.rotulos.push_back(
        {{p.x, p.y + distancia_rotulo}, texto_medida(*distancia, contexto.vista_atual.unidade())});
}

desenho regua::desenho_atual() const
{
    desenho d = feitos_;
    if (guia_) d.linhas.push_back(*guia_);
    return d;
}

void regua::limpar()
{
    feitos_ = {};
    guia_.reset();
}

} // namespace mirevo
