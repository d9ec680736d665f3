#include "roi_regiao.h"

#include <algorithm>
#include <cmath>

namespace mirevo {

namespace {

bool valida(const regiao_interesse& r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && r.largura > 0 && r.altura > 0 && std::isfinite(r.largura)
        && std::isfinite(r.altura);
}

// A coordinate kept within an int's reach around an image axis of `n`.
double limitado(double v, int n) { return std::clamp(v, -2.0, double(n) + 2.0); }

} // namespace

regiao_interesse regiao_entre(forma_roi forma, double x0, double y0, double x1, double y1)
{
    return {forma, std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

bool contem_pixel(const regiao_interesse& r, std::int64_t x, std::int64_t y)
{
    if (!valida(r)) return false;
    const double cx = double(x) + 0.5, cy = double(y) + 0.5;
    if (r.forma == forma_roi::retangulo) return r.x <= cx && cx < r.x + r.largura && r.y <= cy && cy < r.y + r.altura;
    // Twice the offset from the centre, scaled by the other side: exact for
    // the half and quarter pixels a drag gives, so a centre on the ellipse
    // counts, as the rule says.
    const double u = (2 * cx - (2 * r.x + r.largura)) * r.altura;
    const double v = (2 * cy - (2 * r.y + r.altura)) * r.largura;
    const double lado = r.largura * r.altura;
    return u * u + v * v <= lado * lado;
}

trecho_linha trecho_na_linha(const regiao_interesse& r, int y, int colunas)
{
    if (!valida(r) || colunas <= 0) return {};
    // An estimate of the ends, then the rule itself settles the pixel on
    // each side, so the run is exactly the pixels contem_pixel takes.
    double de = r.x - 0.5, ate = r.x + r.largura - 0.5;
    if (r.forma == forma_roi::retangulo) {
        const double cy = y + 0.5;
        if (!(r.y <= cy && cy < r.y + r.altura)) return {};
    } else {
        const double v = (2 * (y + 0.5) - (2 * r.y + r.altura)) / r.altura;
        if (!(std::abs(v) <= 1.0 + 1e-9)) return {};
        const double meia = r.largura / 2 * std::sqrt(std::max(0.0, 1 - v * v));
        de = r.x + r.largura / 2 - meia - 0.5;
        ate = r.x + r.largura / 2 + meia - 0.5;
    }
    long long inicio = std::llround(std::ceil(limitado(de, colunas)));
    long long fim = std::llround(std::floor(limitado(ate, colunas))) + 1;
    while (inicio > 0 && contem_pixel(r, inicio - 1, y)) --inicio;
    while (inicio < fim && !contem_pixel(r, inicio, y)) ++inicio;
    while (fim < colunas && contem_pixel(r, fim, y)) ++fim;
    while (fim > inicio && !contem_pixel(r, fim - 1, y)) --fim;
    inicio = std::clamp<long long>(inicio, 0, colunas);
    fim = std::clamp<long long>(fim, inicio, colunas);
    return {int(inicio), int(fim)};
}

std::pair<int, int> linhas_da_regiao(const regiao_interesse& r, int linhas)
{
    if (!valida(r) || linhas <= 0) return {0, 0};
    // One row of slack each way: the ellipse's closed edge may touch a row
    // the rectangle's open one leaves out.
    const int primeira = int(std::clamp(std::floor(r.y - 0.5), 0.0, double(linhas)));
    const int ultima = int(std::clamp(std::ceil(r.y + r.altura - 0.5) + 1, 0.0, double(linhas)));
    return {primeira, std::max(primeira, ultima)};
}

} // namespace mirevo
