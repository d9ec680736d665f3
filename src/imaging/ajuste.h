#pragma once
// Brightness and contrast: clip(p * contraste + brilho, 0, 255) on the
// normalised sample p, in double precision, then 8 bits by dropping the
// fraction. Contrast scales from black, brightness then shifts.

#include "janela.h"
#include "normalizacao.h"
#include "retangulo.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirevo {

inline std::uint8_t ajustar_valor(double p, double brilho, double contraste)
{
    const double v = p * contraste + brilho;
    if (!(v > 0.0)) return 0;  // NaN from non-finite samples shows black
    return para_8_bits(v < 255.0 ? v : 255.0);
}

// The grey-scale inversion: the 8-bit value k of p (NaN as 0) becomes
// 255 - k, so that at brightness 0 and contrast 1 the inverted picture is
// 255 minus the plain one, sample for sample.
inline double invertido(double p) { return 255.0 - ajustar_valor(p, 0.0, 1.0); }

// The adjustment of one exam for fixed settings, applied to the normalised
// sample or, with a window, to the windowed one, inverted first when asked.
// Integer samples with at most 65536 distinct stored values go through a
// table built with the same double formula, so the result is bit-identical
// and costs one lookup per sample.
class ajuste_8_bits {
public:
    ajuste_8_bits(const pixels_normalizados& pixels, double brilho, double contraste,
                  std::optional<janela_exibicao> janela = std::nullopt, bool invertida = false);

    // Writes rectangle r of the first frame (pixel coordinates) to destino:
    // rows `passo` bytes apart, canais() samples per pixel, interleaved.
    void aplicar(const retangulo& r, std::uint8_t* destino, std::size_t passo) const;

    bool usa_tabela() const { return !tabela_.empty(); }

private:
    // What brightness and contrast act on: the normalised or windowed value.
    double exibido(double armazenado) const
    {
        const double p = janela_ ? janela_->aplicar(armazenado) : pixels_.normalizar(armazenado);
        return invertida_ ? invertido(p) : p;
    }

    const pixels_normalizados& pixels_;
    double brilho_;
    double contraste_;
    std::optional<janela_exibicao> janela_;
    bool invertida_;
    std::int64_t menor_valor_ = 0;     // stored value at tabela_[0]
    std::vector<std::uint8_t> tabela_;
};

} // namespace mirevo
