/*
 * A list ordered by use owns the frames and a hash map holds iterators into it, so finding,
 * promoting and evicting take constant time on average. The list, the map and bytes_ must always
 * change together.
 */
#include "cache_quadros.h"

namespace mirevo {

std::shared_ptr<const pixels_normalizados> cache_quadros::obter(std::uint32_t quadro)
{
    const auto achado = indice_.find(quadro);
    if (achado == indice_.end()) return nullptr;
    // Splicing relinks the node without copying it, so the iterator stored in indice_ stays valid.
    recentes_.splice(recentes_.begin(), recentes_, achado->second);
    return achado->second->second;
}

void cache_quadros::guardar(std::uint32_t quadro, std::shared_ptr<const pixels_normalizados> pixels)
{
    const auto antigo = indice_.find(quadro);
    if (antigo != indice_.end()) {
        bytes_ -= custo(*antigo->second->second);
        recentes_.erase(antigo->second);
        indice_.erase(antigo);
    }
    const std::size_t novo = custo(*pixels);
    if (novo > orcamento_) return;
    while (bytes_ + novo > orcamento_ || indice_.size() >= quantidade_maxima_) {
        bytes_ -= custo(*recentes_.back().second);
        // The key is read from the list node, so this must precede pop_back.
        indice_.erase(recentes_.back().first);
        recentes_.pop_back();
    }
    recentes_.emplace_front(quadro, std::move(pixels));
    indice_[quadro] = recentes_.begin();
    bytes_ += novo;
}

void cache_quadros::limpar()
{
    recentes_.clear();
    indice_.clear();
    bytes_ = 0;
}

} // namespace mirevo
