#pragma once
// Min-max normalisation to 0..255 and the 8-bit conversion shared by the
// viewer's render and the browser's thumbnail.

#include "exame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace mirevo {

// (v - m) / (M - m + 0.00001) * 255, in this order, in double precision.
// m and M are the minimum and maximum over all samples and channels. Results
// lie in [0, 255); a uniform array gives zeros.
inline double normalizar_amostra(double v, double m, double M)
{
    return (v - m) / (M - m + 0.00001) * 255.0;
}

// The same with the extremes swapped, for MONOCHROME1, whose minimum is
// white: (M - v) / (M - m + 0.00001) * 255. A uniform array still gives
// zeros.
inline double normalizar_amostra_invertida(double v, double m, double M)
{
    return (M - v) / (M - m + 0.00001) * 255.0;
}

std::vector<double> normalizar_pixels(const std::vector<double>& amostras);

// The file's Photometric Interpretation says that its lowest value is white.
bool minimo_branco(const conjunto_exame& ds);

// Drops the fraction; the caller guarantees 0 <= v <= 255.
inline std::uint8_t para_8_bits(double v) { return static_cast<std::uint8_t>(v); }

// The viewer's normalised pixel array, kept compactly: the stored samples plus
// their minimum and maximum. valor(i) is bit-identical to element i of
// normalizar_pixels over the same samples, or of its inverted form when
// the file's minimum is white.
class pixels_normalizados {
public:
    explicit pixels_normalizados(matriz_pixels brutos, bool minimo_branco = false);

    std::uint32_t linhas() const { return brutos_.linhas; }
    std::uint32_t colunas() const { return brutos_.colunas; }
    std::uint32_t canais() const { return brutos_.canais; }
    std::uint32_t quadros() const { return brutos_.quadros; }
    double minimo() const { return minimo_; }
    double maximo() const { return maximo_; }
    const matriz_pixels& brutos() const { return brutos_; }

    bool invertido() const { return invertido_; }

    // The normalised value of a stored one.
    double normalizar(double armazenado) const
    {
        return invertido_ ? normalizar_amostra_invertida(armazenado, minimo_, maximo_)
                          : normalizar_amostra(armazenado, minimo_, maximo_);
    }
    double valor(std::size_t indice) const { return normalizar(brutos_.amostra(indice)); }

private:
    matriz_pixels brutos_;
    bool invertido_ = false;
    double minimo_ = 0;
    double maximo_ = 0;
};

// The samples of a read exam, moved out of it, normalised as its data set
// says: every picture of an exam, frame or thumbnail, is made this way.
std::shared_ptr<const pixels_normalizados> normalizar_exame(exame_lido& lido);

} // namespace mirevo
