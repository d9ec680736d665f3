#pragma once
// The images an exam CD's DICOMDIR names, with what its patient, study and
// series records say about them. Parsed here, in the isolated reader, like
// any other file; the viewer gets the names back as text and decides itself
// which of them it may open.

#include "arquivo_dicom.h"
#include "protocolo_leitor.h"

#include <string>
#include <vector>

namespace mirevo {

// Every IMAGE record, in the directory's order, at most `maximo` of them,
// its texts decoded from the Specific Character Set in force. Throws
// erro_leitura for a file that is not a readable DICOMDIR.
std::vector<imagem_dicomdir> listar_dicomdir(arquivo_dicom& arquivo, std::size_t maximo = 20000);

} // namespace mirevo
