/*
 * Sharpens an 8-bit picture by repeated 3x3 passes between two buffers. passar_filtro reads one
 * and fills the whole of the other, ring included, and aplicar_nitidez then swaps them, so the
 * result feeds the next pass and no pixel is computed from neighbours already sharpened.
 */
#include "nitidez.h"

#include "vetorizacao.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace mirevo {

namespace {

// One pass from `de` into `para` (same geometry); the outer ring is copied.
MIREVO_VETORIZADO void passar_filtro(const imagem8& de, imagem8& para)
{
    const int c = de.canais;
    const std::size_t passo = de.passo();
    std::memcpy(para.linha(0), de.linha(0), passo);
    std::memcpy(para.linha(de.altura - 1), de.linha(de.altura - 1), passo);
    const std::size_t fim = passo - c;
    for (int y = 1; y < de.altura - 1; ++y) {
        const std::uint8_t* cima = de.linha(y - 1);
        const std::uint8_t* meio = de.linha(y);
        const std::uint8_t* baixo = de.linha(y + 1);
        std::uint8_t* saida = para.linha(y);
        std::memcpy(saida, meio, c);
        std::memcpy(saida + fim, meio + fim, c);
        // Walks bytes, not pixels: i - c and i + c are the same channel in the pixels to the left
        // and right.
        for (std::size_t i = c; i < fim; ++i) {
            // At most 8 * 255 and 16 * 255: 16-bit lanes hold every value.
            const std::int16_t vizinhos = std::int16_t(cima[i - c] + cima[i] + cima[i + c] + meio[i - c]
                                                       + meio[i + c] + baixo[i - c] + baixo[i] + baixo[i + c]);
            // (32 p - 2 vizinhos) / 16 rounded: (16 p - vizinhos + 4) / 8, floored.
            const std::int16_t v = std::int16_t((16 * meio[i] - vizinhos + 4) >> 3);
            // A sample of 100 among neighbours of 90 gives (1600 - 720 + 4) >> 3 = 110; in a flat
            // area it stays 100.
            saida[i] = static_cast<std::uint8_t>(std::clamp<std::int16_t>(v, 0, 255));
        }
    }
}

} // namespace

void aplicar_nitidez(imagem8& imagem, int vezes)
{
    if (vezes <= 0 || imagem.largura < 3 || imagem.altura < 3) return;
    imagem8 outra(imagem.largura, imagem.altura, imagem.canais);
    for (int i = 0; i < vezes; ++i) {
        passar_filtro(imagem, outra);
        std::swap(imagem.dados, outra.dados);
    }
}

} // namespace mirevo
