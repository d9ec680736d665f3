#pragma once
// The bytes of one frame, read from the pixel element that follows the
// parsed data set, without loading the other frames.

#include "atributos_pixels.h"
#include "erro_leitura.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcistrma.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace mirevo {

struct elemento_pixel {
    std::uint16_t elemento = 0;   // 0x0008, 0x0009 or 0x0010 in group 0x7FE0
    std::uint32_t comprimento = 0;
    bool encapsulado = false;     // undefined length: fragments follow
    // Bytes swapped as one unit in big endian data: the value
    // representation's word, or the sample size when the VR is implicit.
    // OW's word gives way to a wider sample (see ler_quadro_nativo).
    unsigned unidade_troca = 1;
};

// The explicit VRs whose length takes four bytes after two reserved ones.
bool vr_de_comprimento_longo(std::string_view vr);

// Where pixel data should begin, something else does.
struct erro_sem_imagem : erro_leitura {
    erro_sem_imagem() : erro_leitura("o arquivo não contém uma imagem") {}
};

// Reads the header of the element at the stream's position. Throws
// erro_sem_imagem when it is not pixel data.
elemento_pixel ler_cabecalho_pixel(DcmInputStream& fluxo, const DcmXfer& sintaxe);

// The stored bytes of frame `quadro` of uncompressed data (in the machine's
// byte order; 1-bit data unpacked to one byte per sample). Throws
// erro_leitura: "incompleto" when the file ends before the frame does.
std::vector<std::byte> ler_quadro_nativo(DcmInputStream& fluxo, const DcmXfer& sintaxe, const elemento_pixel& e,
                                         const atributos_pixels& g, std::uint32_t quadro, bool tamanho_conhecido);

struct quadro_encapsulado {
    std::vector<std::uint8_t> fluxo;
    // Frames the data can hold: each needs a fragment of its own, so never
    // more than there are fragments, whatever the file declares.
    std::uint32_t quadros = 1;
};

// The compressed bytes of frame `quadro`: its fragments joined. The frame's
// fragments are found from the offset table, or one fragment per frame, or
// the code stream's start markers.
quadro_encapsulado ler_quadro_encapsulado(DcmInputStream& fluxo, const atributos_pixels& g, std::uint32_t quadro);

} // namespace mirevo
