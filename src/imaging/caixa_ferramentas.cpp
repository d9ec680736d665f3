/*
 * Builds one instance of each tool from a constant table of factory functions and passes drawing
 * and clearing on to all of them. The table's order fixes the index that escolher takes and the
 * order desenhos returns, so reordering entries changes both.
 */
#include "caixa_ferramentas.h"

#include "ferramenta_angulo.h"
#include "ferramenta_cobb.h"
#include "ferramenta_roi.h"
#include "regua.h"

namespace mirevo {

namespace {

template <class T>
std::unique_ptr<ferramenta> criar() { return std::make_unique<T>(); }

// The shape is a template argument because the table stores plain function pointers, which cannot
// carry a captured value.
template <forma_roi F>
std::unique_ptr<ferramenta> criar_roi() { return std::make_unique<ferramenta_roi>(F); }

constexpr entrada_ferramenta lista[] = {
    {"regua", "Régua", &criar<regua>},
    {"angulo", "Ângulo", &criar<ferramenta_angulo>},
    {"cobb", "Cobb", &criar<ferramenta_cobb>},
    {"roi_eliptica", "ROI elíptica", &criar_roi<forma_roi::elipse>},
    {"roi_retangular", "ROI retangular", &criar_roi<forma_roi::retangulo>},
};

} // namespace

std::span<const entrada_ferramenta> ferramentas_disponiveis() { return lista; }

caixa_ferramentas::caixa_ferramentas()
{
    for (const auto& entrada : ferramentas_disponiveis()) ferramentas_.push_back(entrada.criar());
}

void caixa_ferramentas::escolher(std::size_t indice)
{
    // escolhida_ therefore stays in range, which lets ativa() index without a check.
    if (indice < ferramentas_.size()) escolhida_ = indice;
}

std::vector<desenho> caixa_ferramentas::desenhos() const
{
    std::vector<desenho> todos;
    for (const auto& f : ferramentas_) todos.push_back(f->desenho_atual());
    return todos;
}

void caixa_ferramentas::limpar()
{
    for (auto& f : ferramentas_) f->limpar();
}

} // namespace mirevo
