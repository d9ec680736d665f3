#include "jpeg.h"

#include <cstdint>

namespace mirevo {

std::optional<bool> jpeg_em_ycbcr(std::string_view f)
{
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(f[i]); };
    if (f.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return std::nullopt;
    std::optional<int> adobe;
    bool jfif = false;
    std::size_t i = 2;
    while (i + 4 <= f.size()) {
        if (byte(i) != 0xFF) return std::nullopt;
        const std::uint8_t marcador = byte(i + 1);
        if (marcador == 0xFF) { ++i; continue; }
        const std::size_t tamanho = std::size_t(byte(i + 2)) << 8 | byte(i + 3);
        if (tamanho < 2 || i + 2 + tamanho > f.size()) return std::nullopt;
        const std::string_view corpo = f.substr(i + 4, tamanho - 2);
        if (marcador == 0xE0 && corpo.substr(0, 5) == std::string_view("JFIF\0", 5)) jfif = true;
        if (marcador == 0xEE && corpo.substr(0, 5) == "Adobe" && corpo.size() >= 12)
            adobe = static_cast<std::uint8_t>(corpo[11]);
        if (marcador == 0xC0 || marcador == 0xC1 || marcador == 0xC2) {
            if (corpo.size() < 6 || static_cast<std::uint8_t>(corpo[5]) != 3 || corpo.size() < 6 + 9)
                return std::nullopt;
            if (adobe) return *adobe != 0;
            if (jfif) return true;
            if (corpo[6] == 'R' && corpo[9] == 'G' && corpo[12] == 'B') return false;
            // Nobody subsamples R, G or B: subsampled chroma means YCbCr.
            if (corpo[7] != corpo[10] || corpo[7] != corpo[13]) return true;
            return std::nullopt;
        }
        if ((marcador >= 0xC3 && marcador <= 0xCF && marcador != 0xC4 && marcador != 0xC8 && marcador != 0xCC)
            || marcador == 0xDA)
            return std::nullopt;  // lossless or arithmetic frame, or data before any frame header
        i += 2 + tamanho;
    }
    return std::nullopt;
}

std::optional<dimensoes_jpeg> dimensoes_do_jpeg(std::string_view f)
{
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(f[i]); };
    if (f.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return std::nullopt;
    std::size_t i = 2;
    while (i + 4 <= f.size()) {
        if (byte(i) != 0xFF) return std::nullopt;
        const std::uint8_t marcador = byte(i + 1);
        if (marcador == 0xFF) { ++i; continue; }
        const std::size_t tamanho = std::size_t(byte(i + 2)) << 8 | byte(i + 3);
        const bool quadro = (marcador >= 0xC0 && marcador <= 0xCF && marcador != 0xC4 && marcador != 0xC8 && marcador != 0xCC)
            || marcador == 0xF7;
        if (quadro) {
            if (tamanho < 7 || i + 9 > f.size()) return std::nullopt;
            return dimensoes_jpeg{std::uint32_t(byte(i + 5)) << 8 | byte(i + 6), std::uint32_t(byte(i + 7)) << 8 | byte(i + 8)};
        }
        if (marcador == 0xDA || tamanho < 2) return std::nullopt;
        i += 2 + tamanho;
    }
    return std::nullopt;
}

} // namespace mirevo
