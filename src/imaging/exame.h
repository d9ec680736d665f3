#pragma once
// The exam as the viewer holds it: the data elements of one DICOM file as
// text, and its decoded pixel samples. Filled by the isolated reader; the
// viewer process never parses file bytes itself.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirevo {

// Every top-level element whose tag has a keyword in the DICOM dictionary,
// keyed by that keyword. Values are UTF-8, trimmed of DICOM padding; a
// multi-valued element keeps all its values separated by a backslash, as
// DICOM stores them ("0.5\0.5"). A present but empty element maps to "".
class conjunto_exame {
public:
    void definir(std::string palavra_chave, std::string valor);
    bool contem(std::string_view palavra_chave) const;
    // The element's text, or `padrao` when the element is missing.
    std::string valor(std::string_view palavra_chave, std::string_view padrao) const;
    const std::map<std::string, std::string, std::less<>>& elementos() const { return elementos_; }

private:
    std::map<std::string, std::string, std::less<>> elementos_;
};

// Pixel Spacing (0028,0030) in mm: first the row spacing (vertical), then the
// column spacing (horizontal). One value serves both ways; a missing, empty
// or non-numeric element gives 1.0, 1.0.
std::pair<double, double> espacamento_pixel(const conjunto_exame& ds);

enum class tipo_amostra : std::uint8_t { u8, i8, u16, i16, u32, i32, f32, f64 };
std::size_t bytes_por_amostra(tipo_amostra tipo);

// Decoded samples exactly as stored: no rescale, no windowing, no palette of
// the viewer's own. Samples are interleaved per pixel (channels last), rows
// top to bottom, frames one after the other, in the machine's byte order.
struct matriz_pixels {
    std::uint32_t linhas = 0;
    std::uint32_t colunas = 0;
    std::uint32_t canais = 1;   // 1 (grey) or 3 (RGB)
    std::uint32_t quadros = 1;  // more than one cannot be displayed
    tipo_amostra tipo = tipo_amostra::u8;
    std::vector<std::byte> dados;

    std::size_t total_amostras() const;
    double amostra(std::size_t indice) const;
};

struct exame_lido {
    conjunto_exame ds;
    matriz_pixels pixels;
};

} // namespace mirevo
