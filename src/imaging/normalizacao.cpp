/*
 * Finds the extremes that min-max normalisation needs and keeps them beside the stored samples.
 * The pixels_normalizados constructor checks the buffer, picks the sample type and scans once, in
 * parallel for integers and in order for floating point; values are then normalised on demand.
 * normalizar_pixels does the same arithmetic eagerly on a vector of doubles.
 */
#include "normalizacao.h"

#include "amostras_tipadas.h"
#include "paralelo.h"

#include <algorithm>
#include <mutex>
#include <type_traits>
#include <stdexcept>
#include <utility>

namespace mirevo {

namespace {

// Samples [inicio, fim), folded from the first: a NaN there stays, as in a
// plain left-to-right scan.
template <typename T>
std::pair<T, T> extremos(const std::byte* base, std::size_t inicio, std::size_t fim)
{
    T menor = ler_amostra<T>(base, inicio), maior = menor;
    for (std::size_t i = inicio + 1; i < fim; ++i) {
        const T v = ler_amostra<T>(base, i);
        menor = v < menor ? v : menor;
        maior = v > maior ? v : maior;
    }
    return {menor, maior};
}

// A large exam's scan is bound by memory rather than by the comparisons,
// so both cores share it. Integer extremes do not
// depend on the order of the scan; floating point ones (NaN) would.
template <typename T>
std::pair<T, T> extremos_em_paralelo(const std::byte* base, std::size_t total)
{
    constexpr std::size_t amostras_por_parte = 1 << 20;
    // Rounds up, so 2,500,000 samples make 3 parts; the last one is cut to total below.
    const int partes = int((total + amostras_por_parte - 1) / amostras_por_parte);
    // Starting from a real sample means no artificial initial extreme can survive into the result.
    // It needs total to be at least 1, which the constructor ensures.
    std::pair<T, T> resultado = extremos<T>(base, 0, 1);
    std::mutex juntar;
    em_paralelo(partes, 1, [&](int primeira, int ultima) {
        const auto parcial = extremos<T>(base, std::size_t(primeira) * amostras_por_parte,
                                         std::min(total, std::size_t(ultima) * amostras_por_parte));
        // Only the merge is locked; each call scans its own range without waiting.
        const std::lock_guard trava(juntar);
        resultado.first = std::min(resultado.first, parcial.first);
        resultado.second = std::max(resultado.second, parcial.second);
    });
    return resultado;
}

} // namespace

std::vector<double> normalizar_pixels(const std::vector<double>& amostras)
{
    std::vector<double> saida(amostras.size());
    // minmax_element on an empty range returns end(), which must not be dereferenced.
    if (amostras.empty()) return saida;
    const auto [menor, maior] = std::minmax_element(amostras.begin(), amostras.end());
    const double m = *menor, M = *maior;
    std::transform(amostras.begin(), amostras.end(), saida.begin(),
                   [m, M](double v) { return normalizar_amostra(v, m, M); });
    return saida;
}

bool minimo_branco(const conjunto_exame& ds)
{
    return ds.valor("PhotometricInterpretation", "") == "MONOCHROME1";
}

// Inversion applies to single-channel pictures only. The channel count is read from brutos_,
// already initialised, since the parameter has been moved from.
pixels_normalizados::pixels_normalizados(matriz_pixels brutos, bool minimo_branco)
    : brutos_(std::move(brutos)), invertido_(minimo_branco && brutos_.canais == 1)
{
    const std::size_t total = brutos_.total_amostras();
    // The scan reads straight from the buffer, so a short one must be refused before it starts.
    if (brutos_.dados.size() < total * bytes_por_amostra(brutos_.tipo))
        throw std::invalid_argument("amostras de pixel incompletas");
    if (total == 0) return;
    com_tipo_amostra(brutos_.tipo, [&](auto tipo) {
        using T = decltype(tipo);
        const std::byte* base = std::as_const(brutos_.dados).data();
        const auto [menor, maior] = std::is_integral_v<T> ? extremos_em_paralelo<T>(base, total)
                                                          : extremos<T>(base, 0, total);
        minimo_ = static_cast<double>(menor);
        maximo_ = static_cast<double>(maior);
    });
}

std::shared_ptr<const pixels_normalizados> normalizar_exame(exame_lido& lido)
{
    // Moves the samples out, so lido.pixels should not be used afterwards; lido.ds is only read.
    return std::make_shared<const pixels_normalizados>(std::move(lido.pixels), minimo_branco(lido.ds));
}

} // namespace mirevo
