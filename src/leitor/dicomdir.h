#pragma once
// The images an exam CD's DICOMDIR names. Parsed here, in the isolated
// reader, like any other file; the viewer gets the names back as text and
// decides itself which of them it may open.

#include "arquivo_dicom.h"

#include <string>
#include <vector>

namespace mirevo {

// The Referenced File ID of every IMAGE record, in the directory's order, as
// stored (components joined by a backslash), at most `maximo` of them.
// Throws erro_leitura for a file that is not a readable DICOMDIR.
std::vector<std::string> listar_dicomdir(arquivo_dicom& arquivo, std::size_t maximo = 20000);

} // namespace mirevo
