#include "roi_estatisticas.h"

#include "amostras_tipadas.h"
#include "janela.h"
#include "paralelo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace mirevo {

namespace {

__extension__ using inteiro_128 = __int128;

// Samples of up to 16 bits are summed in integers, exactly: a region of
// equal values then has a deviation of exactly 0, however large it is.
// Wider ones are summed in doubles, less the region's first sample, so a
// large offset (a CT's -1024) does not swallow the variation.
template <typename T>
constexpr bool soma_exata = std::is_integral_v<T> && sizeof(T) <= 2;

template <typename T, int C>
struct acumulado {
    using soma = std::conditional_t<soma_exata<T>, std::int64_t, double>;
    std::uint64_t pixels = 0;
    soma s1[C] = {};
    soma s2[C] = {};
    // Infinities for floating point samples, so a NaN never wins a comparison.
    T menor[C];
    T maior[C];

    acumulado()
    {
        using limites = std::numeric_limits<T>;
        std::fill_n(menor, C, limites::has_infinity ? limites::infinity() : limites::max());
        std::fill_n(maior, C, limites::has_infinity ? -limites::infinity() : limites::lowest());
    }

    void juntar(const acumulado& o)
    {
        pixels += o.pixels;
        for (int c = 0; c < C; ++c) {
            s1[c] += o.s1[c];
            s2[c] += o.s2[c];
            menor[c] = std::min(menor[c], o.menor[c]);
            maior[c] = std::max(maior[c], o.maior[c]);
        }
    }
};

// n pixels of one row, from pixel `primeiro` of the frame.
template <typename T, int C>
void somar_trecho(const std::byte* base, std::size_t primeiro, std::size_t n, double deslocamento,
                  acumulado<T, C>& a)
{
    using soma = typename acumulado<T, C>::soma;
    for (int c = 0; c < C; ++c) {
        soma s1 = 0, s2 = 0;
        T menor = a.menor[c], maior = a.maior[c];
        for (std::size_t i = 0; i < n; ++i) {
            const T v = ler_amostra<T>(base, (primeiro + i) * C + c);
            soma d;
            if constexpr (soma_exata<T>) d = soma(v);
            else d = double(v) - deslocamento;
            s1 += d;
            s2 += d * d;
            menor = v < menor ? v : menor;
            maior = v > maior ? v : maior;
        }
        a.s1[c] += s1;
        a.s2[c] += s2;
        a.menor[c] = menor;
        a.maior[c] = maior;
    }
    a.pixels += n;
}

template <typename T, int C>
acumulado<T, C> acumular(const matriz_pixels& px, const regiao_interesse& r, double deslocamento)
{
    const std::byte* base = px.dados.data();
    // Not a structured binding: the lambda below could not capture it.
    const std::pair<int, int> linhas = linhas_da_regiao(r, int(px.linhas));
    const int primeira = linhas.first, ultima = linhas.second;
    acumulado<T, C> total;
    std::mutex juntar;
    em_paralelo(ultima - primeira, 16, [&](int de, int ate) {
        acumulado<T, C> parte;
        for (int y = primeira + de; y < primeira + ate; ++y) {
            const trecho_linha t = trecho_na_linha(r, y, int(px.colunas));
            somar_trecho<T, C>(base, std::size_t(y) * px.colunas + t.inicio, std::size_t(t.fim - t.inicio),
                               deslocamento, parte);
        }
        const std::lock_guard trava(juntar);
        total.juntar(parte);
    });
    return total;
}

// The first sample the region takes, or 0 when it takes none or it is not
// finite (an infinity there would turn every difference into one).
double primeira_amostra(const matriz_pixels& px, const regiao_interesse& r)
{
    const auto [primeira, ultima] = linhas_da_regiao(r, int(px.linhas));
    for (int y = primeira; y < ultima; ++y) {
        const trecho_linha t = trecho_na_linha(r, y, int(px.colunas));
        if (t.fim == t.inicio) continue;
        const double v = px.amostra((std::size_t(y) * px.colunas + t.inicio) * px.canais);
        return std::isfinite(v) ? v : 0;
    }
    return 0;
}

// Mean and population variance of the stored values, pooled over channels.
template <typename T, int C>
std::pair<double, double> media_variancia(const acumulado<T, C>& a, double deslocamento)
{
    const std::uint64_t n = a.pixels * C;
    if constexpr (soma_exata<T>) {
        inteiro_128 s1 = 0, s2 = 0;
        for (int c = 0; c < C; ++c) {
            s1 += a.s1[c];
            s2 += a.s2[c];
        }
        const inteiro_128 numerador = inteiro_128(n) * s2 - s1 * s1;
        return {double(s1) / double(n), double(numerador) / (double(n) * double(n))};
    } else {
        double s1 = 0, s2 = 0;
        for (int c = 0; c < C; ++c) {
            s1 += a.s1[c];
            s2 += a.s2[c];
        }
        const double media = s1 / double(n);
        // Rounding may take it a hair below 0; a NaN must stay one.
        const double variancia = s2 / double(n) - media * media;
        return {deslocamento + media, variancia < 0 ? 0.0 : variancia};
    }
}

template <typename T, int C>
estatisticas_roi resumir(const acumulado<T, C>& a, double deslocamento, const janela_exibicao& escala)
{
    estatisticas_roi e;
    e.pixels = a.pixels;
    const auto [media, variancia] = media_variancia(a, deslocamento);
    const double inclinacao = escala.inclinacao;
    e.media = escala.valor_modalidade(media);
    e.desvio = std::sqrt(variancia) * std::abs(inclinacao);
    const T menor = *std::min_element(a.menor, a.menor + C), maior = *std::max_element(a.maior, a.maior + C);
    if (menor > maior) {
        // Every sample was NaN.
        e.minimo = e.maximo = std::numeric_limits<double>::quiet_NaN();
    } else {
        e.minimo = escala.valor_modalidade(double(menor));
        e.maximo = escala.valor_modalidade(double(maior));
        if (inclinacao < 0) std::swap(e.minimo, e.maximo);
    }
    if constexpr (C > 1)
        for (int c = 0; c < C; ++c) {
            const double origem = soma_exata<T> ? 0.0 : deslocamento;
            e.medias_canais.push_back(escala.valor_modalidade(origem + double(a.s1[c]) / double(a.pixels)));
        }
    return e;
}

} // namespace

std::optional<estatisticas_roi> medir_roi(const matriz_pixels& pixels, const conjunto_exame& ds,
                                          const regiao_interesse& regiao)
{
    if (pixels.dados.size() < pixels.total_amostras() * bytes_por_amostra(pixels.tipo))
        throw std::invalid_argument("amostras de pixel incompletas");
    // The display window's rescale, so the region and the window agree.
    const janela_exibicao escala = janela_do_exame(ds, 0, 1);
    const bool escala_invalida = reescala_do_exame(ds).invalida;
    const double deslocamento = primeira_amostra(pixels, regiao);
    std::optional<estatisticas_roi> e = com_tipo_amostra(pixels.tipo, [&](auto tipo) {
        using T = decltype(tipo);
        const auto resultado = [&](const auto& a) -> std::optional<estatisticas_roi> {
            if (a.pixels == 0) return std::nullopt;
            return resumir(a, deslocamento, escala);
        };
        if (pixels.canais == 3) return resultado(acumular<T, 3>(pixels, regiao, deslocamento));
        return resultado(acumular<T, 1>(pixels, regiao, deslocamento));
    });
    if (!e) return e;
    const calibracao c = calibracao_pixel(ds);
    e->area = double(e->pixels) * c.espacamento.first * c.espacamento.second;
    e->unidade = c.unidade;
    e->hounsfield = em_hounsfield(ds);
    e->reescala_invalida = escala_invalida;
    return e;
}

} // namespace mirevo
