#pragma once
// An 8-bit grey or RGB picture with explicit geometry. Rows are packed:
// the stride is always largura * canais bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mirevo {

struct imagem8 {
    int largura = 0;
    int altura = 0;
    int canais = 1;  // 1 grey, 3 RGB
    std::vector<std::uint8_t> dados;

    imagem8() = default;
    imagem8(int l, int a, int c)
        : largura(l), altura(a), canais(c), dados(std::size_t(l) * a * c) {}

    std::size_t passo() const { return std::size_t(largura) * canais; }
    std::uint8_t* linha(int y) { return dados.data() + std::size_t(y) * passo(); }
    const std::uint8_t* linha(int y) const { return dados.data() + std::size_t(y) * passo(); }
    bool operator==(const imagem8&) const = default;
};

} // namespace mirevo
