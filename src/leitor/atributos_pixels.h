#pragma once
// What the data set declares about its pixels, checked before any byte of
// them is read.

#include "exame.h"
#include "limites_protocolo.h"

#include <cstdint>
#include <string>

class DcmDataset;

namespace mirevo {

// Bytes of one decoded frame (rows x columns x samples per pixel x bytes per
// decoded sample) the reader accepts: what the wire format allows.
inline constexpr std::uint64_t maximo_bytes_quadro = max_bytes_quadro;

struct atributos_pixels {
    std::uint32_t linhas = 0;
    std::uint32_t colunas = 0;
    std::uint32_t canais = 1;
    std::uint32_t quadros = 1;
    unsigned alocados = 0;
    unsigned armazenados = 0;
    unsigned bit_alto = 0;
    bool sinal = false;
    int planar = 0;
    std::string fotometrica;
    tipo_amostra tipo = tipo_amostra::u8;  // of one stored sample (BA 1 unpacked to u8)

    // Stored bits of one uncompressed frame (YBR_FULL_422 keeps two samples
    // per pixel), and bytes of one decoded frame with all its samples.
    std::uint64_t bits_quadro_gravado() const;
    std::uint64_t bytes_quadro() const;
};

// Reads and checks the image attributes for the pixel element `elemento`
// (0x0008 float, 0x0009 double, 0x0010 integer Pixel Data). Throws
// erro_leitura: damaged for missing or impossible values, too large for a
// frame above maximo_bytes_quadro.
atributos_pixels ler_atributos_pixels(DcmDataset& ds, std::uint16_t elemento);

} // namespace mirevo
