#pragma once
// One DICOM file read into an exam: its elements as text and its decoded
// pixels. This is what mirevo_leitor runs in its own process.

#include "exame.h"

#include <string>

namespace mirevo {

// Throws erro_leitura with a Brazilian Portuguese text for the user.
exame_lido decodificar_arquivo(const std::string& caminho);

} // namespace mirevo
