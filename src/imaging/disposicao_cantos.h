#pragma once
// How much of the on-image text a viewport has room for. The corners must
// never be painted over each other nor over the orientation letters and the
// scale bar, however small the window: each corner gets its share of the
// width (its lines are elided to it), and a corner that has no room is left
// out whole, the lower ones first, the top left last; the top left keeps
// its first lines, the patient's name first of all.

#include <array>
#include <cstddef>

namespace mirevo {

// The corners in the order texto_na_imagem lists them.
enum canto_texto : std::size_t { superior_esquerdo, superior_direito, inferior_esquerdo, inferior_direito };

struct espaco_texto {
    double largura = 0;  // the viewport, in pixels
    double altura = 0;
    double margem = 0;        // between the text and the viewport's edges, and between neighbours
    double altura_linha = 0;  // one line's height
    // The widest thing centred on the top and bottom edges (the letters, the
    // scale bar, its label); 0 when there is none.
    double largura_centro = 0;
    // Letters at the middle of the left and right edges.
    bool letras_laterais = false;
    std::array<std::size_t, 4> linhas{};  // each corner's lines
};

struct disposicao_cantos {
    double largura_canto = 0;                     // each line is elided to this
    std::array<std::size_t, 4> linhas_visiveis{};  // 0: the corner is left out
    bool operator==(const disposicao_cantos&) const = default;
};

// A corner narrower than this many line heights shows too little to read.
inline constexpr double largura_minima_em_linhas = 2;

disposicao_cantos dispor_cantos(const espaco_texto& e);

} // namespace mirevo
