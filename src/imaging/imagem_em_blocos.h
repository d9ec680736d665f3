#pragma once
// A full-size 8-bit picture filled on demand, block by block: a stage of the
// render (adjusted or sharpened source) that keeps what it has computed until
// its settings change, and computes only the blocks a view needs.

#include "reamostragem.h"
#include "retangulo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mirevo {

class imagem_em_blocos {
public:
    imagem_em_blocos(int largura, int altura, int canais, int lado_bloco);

    // Forgets every block; the memory is kept for the next settings.
    void invalidar();

    // calcular(bloco, destino, passo) writes the pixels of `bloco` (picture
    // coordinates) at destino, rows passo bytes apart.
    using calculo_bloco = std::function<void(const retangulo& bloco, std::uint8_t* destino, std::size_t passo)>;

    // Computes the blocks meeting r that are not yet valid, on every core.
    void garantir(const retangulo& r, const calculo_bloco& calcular);

    // The smallest rectangle holding every block meeting r that is not yet
    // valid; empty when there is none.
    retangulo pendente(const retangulo& r) const;

    const std::uint8_t* linha(int y) const { return dados_.get() + std::size_t(y) * passo(); }
    std::size_t passo() const { return std::size_t(largura_) * canais_; }
    vista_fonte vista() const { return {dados_.get(), passo(), 0, 0, canais_}; }

private:
    // r grown to the edges of the blocks it meets.
    retangulo cobertura(const retangulo& r) const;

    // Calls f(bx, by) for each block index meeting r.
    template <typename F>
    void para_cada_bloco(const retangulo& r, F&& f) const;

    int largura_;
    int altura_;
    int canais_;
    int lado_bloco_;
    int blocos_x_;
    int blocos_y_;
    std::unique_ptr<std::uint8_t[]> dados_;  // left uninitialised: only valid blocks are read
    std::vector<std::uint8_t> valido_;
};

} // namespace mirevo
