#pragma once
// One DICOM file read into an exam: its elements as text and its decoded
// pixels. This is what mirevo_leitor runs in its own process.

#include "exame.h"

#include <fstream>
#include <istream>
#include <string>

namespace mirevo {

// Opens a regular file for decoding; the reader does this before it locks
// itself away from the file system. Throws erro_leitura.
std::ifstream abrir_arquivo_dicom(const std::string& caminho);

// Decodes the whole stream, which must be seekable (a file or memory).
// Throws erro_leitura with a Brazilian Portuguese text for the user.
exame_lido decodificar(std::istream& entrada);

exame_lido decodificar_arquivo(const std::string& caminho);

} // namespace mirevo
