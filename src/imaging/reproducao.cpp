/*
 * Works from elapsed time: the count of whole intervals since the start, offset by the opening
 * frame and wrapped at the loop's length, names the frame due. avancar spends that count once per
 * interval and keeps the shown and skipped totals. Read planning looks further along the same
 * count, by an estimate that starts at one interval and that registrar_leitura adjusts after a
 * read.
 */
#include "reproducao.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace mirevo {

namespace {

constexpr double taxa_minima = 0.01;
constexpr double taxa_maxima = 1000;

// The first value of a decimal element, if it is a number.
std::optional<double> primeiro_decimal(const conjunto_exame& ds, std::string_view palavra)
{
    const std::vector<double> valores = ds.numeros(palavra);
    if (valores.empty()) return std::nullopt;
    return valores.front();
}

// A NaN fails both comparisons, so it is refused like a rate out of range.
bool taxa_valida(double taxa) { return taxa >= taxa_minima && taxa <= taxa_maxima; }

} // namespace

double quadros_por_segundo(const conjunto_exame& ds, double padrao)
{
    // The test for > 0 comes before the division. 40 ms gives 25 frames per second; 0.5 ms would
    // give 2000, so the next element is tried.
    if (const auto ms = primeiro_decimal(ds, "FrameTime"); ms && *ms > 0 && taxa_valida(1000 / *ms))
        return 1000 / *ms;
    for (const char* palavra : {"CineRate", "RecommendedDisplayFrameRate"})
        if (const auto taxa = primeiro_decimal(ds, palavra); taxa && taxa_valida(*taxa)) return *taxa;
    return padrao;
}

// Members initialise in declaration order: quadros_, at least 1, must precede the modulo, and the
// rate must precede intervalo().
reproducao::reproducao(std::uint32_t quadros, double quadros_por_segundo, std::uint32_t primeiro,
                       relogio::time_point inicio)
    : quadros_(std::max<std::uint32_t>(quadros, 1)),
      quadros_por_segundo_(quadros_por_segundo),
      primeiro_(primeiro % quadros_),
      inicio_(inicio),
      estimativa_leitura_(intervalo())
{
}

std::chrono::nanoseconds reproducao::intervalo() const
{
    return std::chrono::nanoseconds(std::llround(1e9 / quadros_por_segundo_));
}

std::uint64_t reproducao::posicao(relogio::time_point t) const
{
    // Keeps a negative time from reaching the unsigned cast.
    if (t <= inicio_) return 0;
    const double segundos = std::chrono::duration<double>(t - inicio_).count();
    return static_cast<std::uint64_t>(std::floor(segundos * quadros_por_segundo_));
}

std::uint32_t reproducao::quadro_em(relogio::time_point t) const
{
    return static_cast<std::uint32_t>((primeiro_ + posicao(t)) % quadros_);
}

std::optional<std::uint32_t> reproducao::avancar(relogio::time_point agora, const pronto_t& pronto)
{
    const std::uint64_t p = posicao(agora);
    if (p <= ultima_posicao_) return std::nullopt;
    const std::uint64_t vencidos = p - ultima_posicao_;
    // Stored before pronto is asked, so a frame that was not ready is not tried again within its
    // interval.
    ultima_posicao_ = p;
    const std::uint32_t devido = quadro_em(agora);
    if (!pronto(devido)) {
        pulados_ += vencidos;
        return std::nullopt;
    }
    // From position 3 to 6, three came due: a ready frame counts 2 skipped and 1 shown, an unready
    // one 3 skipped.
    pulados_ += vencidos - 1;
    ++exibidos_;
    return devido;
}

std::uint32_t quadros_por_leitura(std::uint64_t bytes_quadro)
{
    constexpr std::uint64_t maximo_quadros = 8;
    constexpr std::uint64_t maximo_bytes = 64ull << 20;
    const std::uint64_t cabem = maximo_bytes / std::max<std::uint64_t>(bytes_quadro, 1);
    // Frames of 10 MiB give 6 and of 1 MiB give 8; the lower bound keeps a read from being empty.
    return std::uint32_t(std::clamp<std::uint64_t>(cabem, 1, maximo_quadros));
}

std::optional<std::uint32_t> reproducao::a_ler(relogio::time_point agora, const pronto_t& pronto) const
{
    // The frame due now is late already; start no earlier than the next.
    const std::uint64_t de = std::max(posicao(agora + estimativa_leitura_), posicao(agora) + 1);
    // One full turn, wrapping past the end, tests each frame once.
    for (std::uint32_t i = 0; i < quadros_; ++i) {
        const auto q = static_cast<std::uint32_t>((primeiro_ + de + i) % quadros_);
        if (!pronto(q)) return q;
    }
    return std::nullopt;
}

std::uint32_t reproducao::lote_a_ler(std::uint32_t primeiro, const pronto_t& pronto, std::uint32_t maximo) const
{
    std::uint32_t n = 1;
    while (n < maximo && primeiro + n < quadros_ && !pronto(primeiro + n)) ++n;
    return n;
}

// With an estimate of 40 ms, a read of 80 ms moves it to 50 ms.
void reproducao::registrar_leitura(std::chrono::nanoseconds duracao)
{
    // Mostly the last reads: the machine's load changes as the loop plays.
    estimativa_leitura_ = (estimativa_leitura_ * 3 + duracao) / 4;
}

std::optional<reproducao::leitura> reproducao::proxima_leitura(relogio::time_point agora, const pronto_t& pronto,
                                                              std::uint32_t por_leitura) const
{
    const auto primeiro = a_ler(agora, pronto);
    if (!primeiro) return std::nullopt;
    return leitura{*primeiro, lote_a_ler(*primeiro, pronto, por_leitura)};
}

} // namespace mirevo
