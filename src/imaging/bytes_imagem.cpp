/*
 * Computes a picture's byte count, refusing negative sizes, fewer than one channel and totals
 * above 4 GiB.
 */
#include "bytes_imagem.h"

#include "erro_exibicao.h"

namespace mirevo {

std::size_t bytes_imagem(int largura, int altura, int canais)
{
    constexpr std::size_t limite = std::size_t(1) << 32;
    if (largura < 0 || altura < 0 || canais < 1) throw erro_exibicao("tamanho de imagem inválido");
    const std::size_t linha = std::size_t(largura) * std::size_t(canais);
    // Dividing the limit avoids overflowing the product; 65536 x 65536 x 1 is exactly the limit
    // and passes.
    if (altura != 0 && linha > limite / std::size_t(altura))
        throw erro_exibicao("a imagem ampliada é grande demais para exibir");
    return linha * std::size_t(altura);
}

} // namespace mirevo
