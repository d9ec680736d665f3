#pragma once
// Images of the stack on show that were already read and normalised, with
// each file's data elements, so that scrolling goes without the reader.
//
// Bounded by the bytes of the images' stored samples (orcamento_pilha).
// When an image does not fit, the images farthest from the one on show go
// first; an image farther than everything held, with the budget full, is
// not kept. A 300-slice 512 x 512 16-bit CT takes 150 MiB.

#include "exame.h"
#include "normalizacao.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace mirevo {

// 512 MiB, or a quarter of the physical memory when that is smaller.
std::size_t orcamento_pilha(std::uint64_t memoria_fisica);

struct imagem_pilha {
    std::shared_ptr<const conjunto_exame> ds;
    std::shared_ptr<const pixels_normalizados> pixels;
};

class cache_pilha {
public:
    explicit cache_pilha(std::size_t orcamento_bytes) : orcamento_(orcamento_bytes) {}

    // Null pointers when the image is not held.
    imagem_pilha obter(std::uint32_t indice) const;
    bool contem(std::uint32_t indice) const { return imagens_.count(indice) != 0; }
    // Keeps the image, `atual` being the one on show; returns whether it was kept.
    bool guardar(std::uint32_t indice, imagem_pilha imagem, std::uint32_t atual);
    // Whether an image of `bytes` at `indice` would be kept now.
    bool cabe(std::uint32_t indice, std::size_t bytes, std::uint32_t atual) const;
    void limpar();

    std::size_t orcamento() const { return orcamento_; }
    std::size_t bytes() const { return bytes_; }
    std::size_t quantidade() const { return imagens_.size(); }
    static std::size_t custo(const pixels_normalizados& pixels) { return pixels.brutos().dados.size(); }

private:
    // The held image farthest from `atual` (on a tie, the later one).
    std::map<std::uint32_t, imagem_pilha>::const_iterator mais_distante(std::uint32_t atual) const;

    std::size_t orcamento_;
    std::size_t bytes_ = 0;
    std::map<std::uint32_t, imagem_pilha> imagens_;
};

} // namespace mirevo
