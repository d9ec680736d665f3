#pragma once
// What a region of interest measures on the frame on show: its values after
// the modality rescale (Hounsfield units for a CT with one), as the display
// window sees them, and its area.

#include "exame.h"
#include "roi_regiao.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirevo {

struct estatisticas_roi {
    std::uint64_t pixels = 0;
    // Over every sample of the region; a colour image pools its three
    // channels, as its normalisation does. desvio is the population
    // standard deviation (divided by the count, not the count less one).
    double media = 0;
    double desvio = 0;
    double minimo = 0;
    double maximo = 0;
    // A colour image's mean of each channel, red, green and blue; empty for
    // grey.
    std::vector<double> medias_canais;
    // pixels x row spacing x column spacing: mm² when `unidade` is mm, px²
    // when the file calibrates nothing.
    double area = 0;
    unidade_medida unidade = unidade_medida::px;
    // The values are Hounsfield units: a CT, as the value under the pointer
    // decides it.
    bool hounsfield = false;
    // The file's rescale is unusable: the values are the stored ones.
    bool reescala_invalida = false;
};

// The region's statistics on `pixels` (the frame it holds), with the rescale
// and the calibration of `ds`; none when the region takes no pixel of it.
// Minimum and maximum pass over NaN samples; the mean and deviation do not.
// Throws std::invalid_argument when the samples are shorter than their
// geometry says.
std::optional<estatisticas_roi> medir_roi(const matriz_pixels& pixels, const conjunto_exame& ds,
                                          const regiao_interesse& regiao);

} // namespace mirevo
