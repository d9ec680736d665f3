#include "jpeg.h"

#include <cstdint>

namespace mirevo {

namespace {

struct segmento_jpeg {
    std::uint8_t marcador;
    std::size_t tamanho;     // as its length field says, the field included
    std::string_view corpo;  // what follows the length field, cut where the stream ends
};

std::uint8_t byte_em(std::string_view f, std::size_t i) { return static_cast<std::uint8_t>(f[i]); }

bool comeca_jpeg(std::string_view f) { return f.size() >= 4 && byte_em(f, 0) == 0xFF && byte_em(f, 1) == 0xD8; }

// The marker segment at offset i, moving i past it; empty at the end of the
// stream or where it stops being a sequence of segments.
std::optional<segmento_jpeg> proximo_segmento(std::string_view f, std::size_t& i)
{
    while (i + 4 <= f.size()) {
        if (byte_em(f, i) != 0xFF) return std::nullopt;
        const std::uint8_t marcador = byte_em(f, i + 1);
        if (marcador == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        const std::size_t tamanho = std::size_t(byte_em(f, i + 2)) << 8 | byte_em(f, i + 3);
        if (tamanho < 2) return std::nullopt;
        const segmento_jpeg s{marcador, tamanho, f.substr(i + 4, tamanho - 2)};
        i += 2 + tamanho;
        return s;
    }
    return std::nullopt;
}

bool inicio_de_quadro(std::uint8_t marcador)
{
    return (marcador >= 0xC0 && marcador <= 0xCF && marcador != 0xC4 && marcador != 0xC8 && marcador != 0xCC)
        || marcador == 0xF7;  // JPEG-LS
}

} // namespace

std::optional<bool> jpeg_em_ycbcr(std::string_view f)
{
    if (!comeca_jpeg(f)) return std::nullopt;
    std::optional<int> adobe;
    bool jfif = false;
    for (std::size_t i = 2; const auto s = proximo_segmento(f, i);) {
        if (s->corpo.size() + 2 != s->tamanho) return std::nullopt;
        const std::string_view corpo = s->corpo;
        if (s->marcador == 0xE0 && corpo.substr(0, 5) == std::string_view("JFIF\0", 5)) jfif = true;
        if (s->marcador == 0xEE && corpo.substr(0, 5) == "Adobe" && corpo.size() >= 12)
            adobe = static_cast<std::uint8_t>(corpo[11]);
        if (s->marcador == 0xC0 || s->marcador == 0xC1 || s->marcador == 0xC2) {
            if (corpo.size() < 6 + 9 || static_cast<std::uint8_t>(corpo[5]) != 3) return std::nullopt;
            if (adobe) return *adobe != 0;
            if (jfif) return true;
            if (corpo[6] == 'R' && corpo[9] == 'G' && corpo[12] == 'B') return false;
            // Nobody subsamples R, G or B: subsampled chroma means YCbCr.
            if (corpo[7] != corpo[10] || corpo[7] != corpo[13]) return true;
            return std::nullopt;
        }
        // A lossless or arithmetic frame, or data before any frame header.
        if (inicio_de_quadro(s->marcador) || s->marcador == 0xDA) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<dimensoes_jpeg> dimensoes_do_jpeg(std::string_view f)
{
    if (!comeca_jpeg(f)) return std::nullopt;
    for (std::size_t i = 2; const auto s = proximo_segmento(f, i);) {
        if (inicio_de_quadro(s->marcador)) {
            if (s->tamanho < 7 || s->corpo.size() < 5) return std::nullopt;
            auto par = [&](std::size_t k) { return std::uint32_t(byte_em(s->corpo, k)) << 8 | byte_em(s->corpo, k + 1); };
            return dimensoes_jpeg{par(1), par(3)};
        }
        if (s->marcador == 0xDA) return std::nullopt;
    }
    return std::nullopt;
}

} // namespace mirevo
