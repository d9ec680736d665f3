#include "j2k.h"

#include <cstdint>

namespace mirevo {

bool j2k_com_ladrilhos_abusivos(std::string_view f)
{
    // SOC, then SIZ: Lsiz, Rsiz, Xsiz, Ysiz, XOsiz, YOsiz, XTsiz, YTsiz,
    // XTOsiz, YTOsiz, all big endian.
    constexpr std::size_t inicio = 8;
    if (f.size() < inicio + 32 || f.substr(0, 4) != "\xff\x4f\xff\x51") return false;
    auto campo = [&](int i) {
        std::uint64_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<std::uint8_t>(f[inicio + 4 * i + k]);
        return v;
    };
    const std::uint64_t largura = campo(0), altura = campo(1);
    const std::uint64_t largura_ladrilho = campo(4), altura_ladrilho = campo(5);
    const std::uint64_t origem_x = campo(6), origem_y = campo(7);
    if (largura_ladrilho == 0 || altura_ladrilho == 0 || origem_x >= largura || origem_y >= altura) return false;
    const std::uint64_t colunas = (largura - origem_x + largura_ladrilho - 1) / largura_ladrilho;
    const std::uint64_t linhas = (altura - origem_y + altura_ladrilho - 1) / altura_ladrilho;
    const std::uint64_t ladrilhos = colunas * linhas;  // each factor is below 2^32
    return ladrilhos > 65535 || (ladrilhos > 1 && largura_ladrilho * altura_ladrilho < 32 * 32);
}

} // namespace mirevo
