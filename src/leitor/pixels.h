#pragma once
// The stored samples of an image GDCM has read, as the viewer takes them.

#include "exame.h"
#include "protocolo_leitor.h"

#include <gdcmDataSet.h>
#include <gdcmImage.h>
#include <gdcmTransferSyntax.h>

namespace mirevo {

// Decodes every frame: stored values only (no rescale, window or inversion),
// bits above Bits Stored masked or sign-extended, colour planes interleaved,
// and any colour space that is not RGB turned into RGB. Throws erro_leitura.
matriz_pixels decodificar_pixels(const gdcm::Image& imagem, const gdcm::DataSet& ds);

// The failure to decode pixels stored in `sintaxe`, named for the user.
erro_leitura erro_decodificacao(const gdcm::TransferSyntax& sintaxe);

} // namespace mirevo
