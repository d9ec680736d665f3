/*
 * Keeps images of a stack by index within a byte budget, giving up those farthest from the current
 * one first. guardar asks cabe whether room can be made before it changes anything, then evicts
 * through mais_distante. bytes_ follows the sum of custo over the held images, so it has to change
 * with every insertion and removal.
 */
#include "cache_pilha.h"

#include <algorithm>

namespace mirevo {

namespace {

std::uint32_t distancia(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : b - a; }

} // namespace

std::size_t orcamento_pilha(std::uint64_t memoria_fisica)
{
    // 1 GiB of memory gives a budget of 256 MiB; from 2 GiB up the 512 MiB cap applies.
    return std::size_t(std::min<std::uint64_t>(std::uint64_t(512) << 20, memoria_fisica / 4));
}

imagem_pilha cache_pilha::obter(std::uint32_t indice) const
{
    const auto achada = imagens_.find(indice);
    return achada == imagens_.end() ? imagem_pilha{} : achada->second;
}

std::map<std::uint32_t, imagem_pilha>::const_iterator cache_pilha::mais_distante(std::uint32_t atual) const
{
    // The ends of the map are the candidates: the first and the last index.
    const auto primeira = imagens_.begin();
    // Needs a non-empty map, as end() has no predecessor otherwise. On a tie the last index is
    // chosen.
    const auto ultima = std::prev(imagens_.end());
    return distancia(primeira->first, atual) > distancia(ultima->first, atual) ? primeira : ultima;
}

bool cache_pilha::cabe(std::uint32_t indice, std::size_t bytes, std::uint32_t atual) const
{
    if (bytes > orcamento_) return false;
    std::size_t livres = orcamento_ - bytes_;
    if (const auto antiga = imagens_.find(indice); antiga != imagens_.end()) livres += custo(*antiga->second.pixels);
    if (bytes <= livres) return true;
    // Room is made only by dropping images farther than this one.
    std::size_t liberaveis = 0;
    // With atual 10, storing 12 may push out 7 but not 8, which is just as near.
    for (auto it = imagens_.begin(); it != imagens_.end(); ++it)
        if (it->first != indice && distancia(it->first, atual) > distancia(indice, atual))
            liberaveis += custo(*it->second.pixels);
    return bytes <= livres + liberaveis;
}

bool cache_pilha::guardar(std::uint32_t indice, imagem_pilha imagem, std::uint32_t atual)
{
    const std::size_t novo = custo(*imagem.pixels);
    if (!cabe(indice, novo, atual)) return false;
    if (const auto antiga = imagens_.find(indice); antiga != imagens_.end()) {
        bytes_ -= custo(*antiga->second.pixels);
        imagens_.erase(antiga);
    }
    // Ends before dropping an image as near as the new one: cabe found enough bytes in the farther
    // ones, and those go first.
    while (bytes_ + novo > orcamento_) {
        const auto longe = mais_distante(atual);
        bytes_ -= custo(*longe->second.pixels);
        imagens_.erase(longe);
    }
    imagens_.emplace(indice, std::move(imagem));
    bytes_ += novo;
    return true;
}

void cache_pilha::limpar()
{
    imagens_.clear();
    bytes_ = 0;
}

} // namespace mirevo
