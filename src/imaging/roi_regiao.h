#pragma once
// A region of interest on the image and which pixels it takes. Coordinates
// are the image's own: pixel (x, y) covers [x, x + 1) x [y, y + 1), its
// centre is (x + 0.5, y + 0.5). A pixel belongs to the region when its
// centre does.

#include <cstdint>
#include <utility>

namespace mirevo {

enum class forma_roi : std::uint8_t { elipse, retangulo };

struct regiao_interesse {
    forma_roi forma = forma_roi::retangulo;
    // The rectangle, or the one the ellipse is inscribed in.
    double x = 0;
    double y = 0;
    double largura = 0;
    double altura = 0;
    bool operator==(const regiao_interesse&) const = default;
};

// The region a drag from (x0, y0) to (x1, y1) spans, whichever way it went.
regiao_interesse regiao_entre(forma_roi forma, double x0, double y0, double x1, double y1);

// The rectangle takes X <= x + 0.5 < X + L and Y <= y + 0.5 < Y + A; the
// ellipse the centres inside or on the ellipse inscribed in that rectangle.
// A side that is not positive takes nothing.
bool contem_pixel(const regiao_interesse& r, std::int64_t x, std::int64_t y);

// The pixels of row y that the region takes, within [0, colunas): one run,
// [inicio, fim), since both shapes are convex; empty when inicio == fim.
struct trecho_linha {
    int inicio = 0;
    int fim = 0;
    bool operator==(const trecho_linha&) const = default;
};
trecho_linha trecho_na_linha(const regiao_interesse& r, int y, int colunas);

// The rows [primeira, ultima) of an image `linhas` high that may hold
// pixels of the region; the others certainly hold none.
std::pair<int, int> linhas_da_regiao(const regiao_interesse& r, int linhas);

} // namespace mirevo
