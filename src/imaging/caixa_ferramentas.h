#pragma once
// The measuring tools on offer and the one the right button drives. A new
// tool is one type of its own and one entry in ferramentas_disponiveis().

#include "ferramenta.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace mirevo {

struct entrada_ferramenta {
    std::string_view chave;  // stable, for code and tests
    std::string_view nome;   // what a selector shows the user
    std::unique_ptr<ferramenta> (*criar)();
};

// In the selector's order; the first is the default.
std::span<const entrada_ferramenta> ferramentas_disponiveis();

// One of each tool, so that switching keeps what each has drawn until the
// next render.
class caixa_ferramentas {
public:
    caixa_ferramentas();

    std::size_t escolhida() const { return escolhida_; }
    // An index past the list is ignored.
    void escolher(std::size_t indice);
    ferramenta& ativa() { return *ferramentas_[escolhida_]; }
    const ferramenta& ativa() const { return *ferramentas_[escolhida_]; }

    // Every tool's drawings, in the list's order.
    std::vector<desenho> desenhos() const;
    void limpar();

private:
    std::vector<std::unique_ptr<ferramenta>> ferramentas_;
    std::size_t escolhida_ = 0;
};

} // namespace mirevo
