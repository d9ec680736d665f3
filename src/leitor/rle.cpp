#include "rle.h"

#include "erro_leitura.h"

#include <algorithm>
#include <cstddef>

namespace mirevo {

namespace {

std::uint32_t u32(const std::vector<std::uint8_t>& f, std::size_t i)
{
    return std::uint32_t(f[i]) | std::uint32_t(f[i + 1]) << 8 | std::uint32_t(f[i + 2]) << 16 | std::uint32_t(f[i + 3]) << 24;
}

// Bytes a PackBits segment decodes to, counted without decoding, stopping
// as soon as `necessarios` are reached.
std::uint64_t bytes_decodificados(const std::uint8_t* p, const std::uint8_t* fim, std::uint64_t necessarios)
{
    std::uint64_t saida = 0;
    while (p < fim && saida < necessarios) {
        const auto n = static_cast<std::int8_t>(*p++);
        if (n >= 0) {  // n + 1 literal bytes, as far as the segment holds them
            const auto literais = std::min<std::ptrdiff_t>(n + 1, fim - p);
            saida += std::uint64_t(literais);
            p += literais;
        } else if (n != -128) {  // the next byte, 1 - n times
            if (p == fim) break;
            saida += std::uint64_t(1 - n);
            ++p;
        }
    }
    return saida;
}

} // namespace

void verificar_rle(const std::vector<std::uint8_t>& f, const atributos_pixels& g)
{
    const auto danificado = [] { throw erro_leitura("o arquivo está danificado: cabeçalho RLE inválido"); };
    if (f.size() < 64 || g.alocados < 8) danificado();
    // One segment per byte of each sample, most significant first.
    const std::uint32_t segmentos = u32(f, 0);
    if (segmentos != g.canais * (g.alocados / 8) || u32(f, 4) != 64) danificado();
    std::vector<std::uint32_t> inicios;
    for (std::uint32_t s = 1; s <= segmentos; ++s) {
        const std::uint32_t inicio = u32(f, 4 * s);
        if (inicio < (inicios.empty() ? 64 : inicios.back()) || inicio >= f.size()) danificado();
        inicios.push_back(inicio);
    }
    const std::uint64_t por_segmento = std::uint64_t(g.linhas) * g.colunas;
    for (std::size_t s = 0; s < inicios.size(); ++s) {
        const std::size_t fim = s + 1 < inicios.size() ? inicios[s + 1] : f.size();
        if (bytes_decodificados(f.data() + inicios[s], f.data() + fim, por_segmento) < por_segmento)
            throw erro_leitura("o arquivo está incompleto");
    }
}

} // namespace mirevo
