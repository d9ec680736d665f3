#include "miniatura.h"

#include "ajuste.h"
#include "forma_exibivel.h"
#include "reamostragem.h"

namespace mirevo {

imagem8 miniatura(const pixels_normalizados& pixels, int lado)
{
    exigir_forma_exibivel(pixels);
    const int largura = int(pixels.colunas()), altura = int(pixels.linhas()), canais = int(pixels.canais());
    // Brightness 0 and contrast 1 leave every normalised sample as it is
    // (p * 1 + 0 == p, already within 0..255): this is the plain 8-bit image.
    imagem8 fonte(largura, altura, canais);
    ajuste_8_bits(pixels, 0.0, 1.0).aplicar({0, 0, largura, altura}, fonte.dados.data(), fonte.passo());
    const vista_fonte vista{fonte.dados.data(), fonte.passo(), 0, 0, canais};
    return reamostrar(vista, calcular_coeficientes(largura, lado, filtro_bicubico),
                      calcular_coeficientes(altura, lado, filtro_bicubico), {0, 0, lado, lado});
}

} // namespace mirevo
