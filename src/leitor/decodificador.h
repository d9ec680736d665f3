#pragma once
// One DICOM file read into an exam: its elements as text and one decoded
// frame. This is what mirevo_leitor runs in its own process, with DCMTK
// and OpenJPEG.

#include "arquivo_dicom.h"
#include "exame.h"

#include <cstdint>
#include <string>

namespace mirevo {

// Loads the data dictionary, registers the codecs, silences DCMTK's log and
// opens every character-set converter: all that needs the file system,
// done once, before a request arrives. Throws erro_leitura.
void preparar_motor();

// Opens a regular file before the reader locks itself away from the file
// system; its size is taken now. Throws erro_leitura.
arquivo_dicom abrir_arquivo_dicom(const std::string& caminho);

// Parses the file and decodes frame `quadro` (0-based) only: stored values,
// colour as interleaved RGB. Throws erro_leitura with the sentence the user
// sees.
exame_lido decodificar(arquivo_dicom& arquivo, std::uint32_t quadro);

// The file's data elements as decodificar gives them, no pixel read: what
// ordering a series needs. Throws erro_leitura as decodificar does for a
// file that is not DICOM or is damaged before its pixels.
conjunto_exame ler_cabecalho(arquivo_dicom& arquivo);

// Open and decode, for tests and fuzzing.
exame_lido decodificar_arquivo(const std::string& caminho, std::uint32_t quadro = 0);

} // namespace mirevo
