#pragma once
// One frame of the image DCMTK has parsed, as the viewer takes it.

#include "exame.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcistrma.h>

#include <cstdint>
#include <string>

class DcmDataset;

namespace mirevo {

// Decodes frame `quadro` of the pixel element at the stream's position:
// stored values only (no rescale, window or inversion), bits above Bits
// Stored masked or sign-extended, colour planes interleaved, and any colour
// space that is not RGB turned into RGB. `uid` is the transfer syntax the
// file declares (empty without a meta group). `tamanho_conhecido` tells that
// the stream knows how many bytes are left (it is not inflating). Throws
// erro_leitura.
matriz_pixels decodificar_quadro(DcmDataset& ds, const std::string& uid, DcmInputStream& fluxo, std::uint32_t quadro,
                                 bool tamanho_conhecido);

} // namespace mirevo
