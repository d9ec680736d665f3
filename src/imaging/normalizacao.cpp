#include "normalizacao.h"

#include "amostras_tipadas.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace mirevo {

std::vector<double> normalizar_pixels(const std::vector<double>& amostras)
{
    std::vector<double> saida(amostras.size());
    if (amostras.empty()) return saida;
    const auto [menor, maior] = std::minmax_element(amostras.begin(), amostras.end());
    const double m = *menor, M = *maior;
    std::transform(amostras.begin(), amostras.end(), saida.begin(),
                   [m, M](double v) { return normalizar_amostra(v, m, M); });
    return saida;
}

pixels_normalizados::pixels_normalizados(matriz_pixels brutos) : brutos_(std::move(brutos))
{
    const std::size_t total = brutos_.total_amostras();
    if (brutos_.dados.size() < total * bytes_por_amostra(brutos_.tipo))
        throw std::invalid_argument("amostras de pixel incompletas");
    if (total == 0) return;
    com_tipo_amostra(brutos_.tipo, [&](auto tipo) {
        using T = decltype(tipo);
        const std::byte* base = std::as_const(brutos_.dados).data();
        T menor = ler_amostra<T>(base, 0), maior = menor;
        for (std::size_t i = 1; i < total; ++i) {
            const T v = ler_amostra<T>(base, i);
            menor = v < menor ? v : menor;
            maior = v > maior ? v : maior;
        }
        minimo_ = static_cast<double>(menor);
        maximo_ = static_cast<double>(maior);
    });
}

} // namespace mirevo
