#pragma once
// Builders of synthetic pixel arrays and pictures shared by the imaging tests.

#include "exame.h"
#include "imagem8.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace mirevo::teste {

template <typename T>
matriz_pixels matriz_de(const std::vector<T>& valores, tipo_amostra tipo, std::uint32_t linhas,
                        std::uint32_t colunas, std::uint32_t canais = 1, std::uint32_t quadros = 1)
{
    matriz_pixels m;
    m.linhas = linhas;
    m.colunas = colunas;
    m.canais = canais;
    m.quadros = quadros;
    m.tipo = tipo;
    m.dados.resize(valores.size() * sizeof(T));
    if (!valores.empty()) std::memcpy(m.dados.data(), valores.data(), m.dados.size());
    return m;
}

// A 16-bit picture with gradients, a bright disc and fine stripes, so every
// stage of the render has edges and texture to work on.
inline matriz_pixels matriz_sintetica(int linhas, int colunas, int canais)
{
    std::vector<std::uint16_t> v(std::size_t(linhas) * colunas * canais);
    for (int y = 0; y < linhas; ++y)
        for (int x = 0; x < colunas; ++x)
            for (int c = 0; c < canais; ++c) {
                const int dx = x - colunas / 3, dy = y - linhas / 2;
                int valor = 200 + 7 * x + 3 * y + 900 * c;
                if (dx * dx + dy * dy < linhas * linhas / 16) valor += 2500;
                if ((x / 2 + y) % 5 == 0) valor += 600;
                v[(std::size_t(y) * colunas + x) * canais + c] = std::uint16_t(valor % 4096);
            }
    return matriz_de(v, tipo_amostra::u16, linhas, colunas, canais);
}

inline imagem8 imagem_de(int largura, int altura, int canais, std::vector<std::uint8_t> dados)
{
    imagem8 img(largura, altura, canais);
    img.dados = std::move(dados);
    return img;
}

inline imagem8 recorte(const imagem8& img, int x, int y, int largura, int altura)
{
    imagem8 saida(largura, altura, img.canais);
    for (int j = 0; j < altura; ++j)
        std::memcpy(saida.linha(j), img.linha(y + j) + std::size_t(x) * img.canais, saida.passo());
    return saida;
}

} // namespace mirevo::teste
