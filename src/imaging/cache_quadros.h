#pragma once
// Frames of the exam on show that were already read and normalised, so that
// stepping back and forth, and a loop that fits, go without the reader.
//
// Bounded by the bytes of the frames' stored samples: 256 MiB by default.
// That holds every frame of most cine loops (a 640 x 480 RGB frame takes
// 0.9 MiB, a 512 x 512 16-bit one 0.5 MiB) and about 180 frames of an
// 800 x 600 RGB loop, whose 2,000 frames would take 2.9 GB. The frame least
// recently used goes first. At most 4,096 frames are kept whatever their
// size: each frame the reader answers is a memory mapping of its own, and
// the system allows some 65,000 per process. Besides the cache, the viewer
// holds only the frame on show and the one being read.

#include "normalizacao.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>

namespace mirevo {

class cache_quadros {
public:
    static constexpr std::size_t orcamento_padrao = std::size_t(256) << 20;
    static constexpr std::size_t quantidade_padrao = 4096;

    explicit cache_quadros(std::size_t orcamento_bytes = orcamento_padrao,
                           std::size_t quantidade_maxima = quantidade_padrao)
        : orcamento_(orcamento_bytes), quantidade_maxima_(quantidade_maxima)
    {
    }

    // Null when the frame is not held; a hit makes it the most recent.
    std::shared_ptr<const pixels_normalizados> obter(std::uint32_t quadro);
    bool contem(std::uint32_t quadro) const { return indice_.count(quadro) != 0; }
    // Keeps the frame, dropping the least recently used ones until the total
    // fits the budget and the count. A frame larger than the whole budget is
    // not kept.
    void guardar(std::uint32_t quadro, std::shared_ptr<const pixels_normalizados> pixels);
    void limpar();

    std::size_t orcamento() const { return orcamento_; }
    std::size_t bytes() const { return bytes_; }
    std::size_t quantidade() const { return indice_.size(); }
    // What a frame counts against the budget: its stored samples.
    static std::size_t custo(const pixels_normalizados& pixels) { return pixels.brutos().dados.size(); }

private:
    using entrada = std::pair<std::uint32_t, std::shared_ptr<const pixels_normalizados>>;

    std::size_t orcamento_;
    std::size_t quantidade_maxima_;
    std::size_t bytes_ = 0;
    std::list<entrada> recentes_;  // the most recent first
    std::unordered_map<std::uint32_t, std::list<entrada>::iterator> indice_;
};

} // namespace mirevo
