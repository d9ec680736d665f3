/*
 * Moves strokes through three stages: atual_ follows the drag, its release parks it in primeiro_,
 * and the next release sends both to feitos_ with their label. Derived types supply the geometry
 * through inicio_segundo, medir and posicao_rotulo.
 */
#include "dois_tracos.h"

#include <utility>

namespace mirevo {

void ferramenta_dois_tracos::iniciar(ponto p, const contexto_medida&)
{
    atual_ = traco_linha{primeiro_ ? inicio_segundo(*primeiro_, p) : p, p};
    oculto_ = false;
}

void ferramenta_dois_tracos::mover(ponto p, const contexto_medida&)
{
    if (atual_) atual_->fim = p;
}

void ferramenta_dois_tracos::finalizar(ponto p, const contexto_medida& contexto)
{
    if (!atual_) return;
    traco_linha traco = *std::exchange(atual_, std::nullopt);
    traco.fim = p;
    oculto_ = false;
    if (!primeiro_) {
        primeiro_ = traco;
        return;
    }
    const traco_linha primeiro = *std::exchange(primeiro_, std::nullopt);
    feitos_.linhas.push_back(primeiro);
    feitos_.linhas.push_back(traco);
    const vista& v = contexto.vista_atual;
    // Without a render there is no scale to measure with.
    const auto graus = medir(primeiro, traco, [&v](ponto a, ponto b) { return v.distancia(a, b); });
    // Without a measurement the pair stays drawn, only unlabelled.
    if (graus) feitos_.rotulos.push_back({posicao_rotulo(primeiro, traco), texto_angulo(*graus)});
}

desenho ferramenta_dois_tracos::desenho_atual() const
{
    desenho d = feitos_;
    if (oculto_) return d;
    if (primeiro_) d.linhas.push_back(*primeiro_);
    if (atual_) d.linhas.push_back(*atual_);
    return d;
}

void ferramenta_dois_tracos::limpar()
{
    feitos_ = {};
    // The drag goes on after a render, and primeiro_ must survive with it, or finalizar would take
    // the second stroke for a first.
    if (atual_) oculto_ = true;
    else primeiro_.reset();
}

} // namespace mirevo
