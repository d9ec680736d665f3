#pragma once
// The records an exam CD's DICOMDIR holds, placed where its links put them.
// Parsed here, in the isolated reader, like any other file; the viewer gets
// the records back as text and decides itself which files it may open.

#include "arquivo_dicom.h"
#include "limites_protocolo.h"
#include "protocolo_leitor.h"

#include <cstddef>

namespace mirevo {

// Patients, their studies, their series and the records under those that
// name a file (images, reports, presentation states, RT objects...), found
// by following the directory's offset links from the root: the next record
// of the same level, and the first record of the level below. Only a
// directory with no link at all is read in file order, depth first, as its
// writer laid it out.
//
// A link that leads outside the directory, back to a record already placed
// (a loop) or to a record of the wrong level is dropped with what hangs
// below it; the rest is kept and `falha` says so. At most `maximo` records
// of each level are kept (`limitado` then). Every text is decoded from the
// Specific Character Set in force and cut at max_texto_dicomdir bytes.
// Throws erro_leitura for a file that is not a readable DICOMDIR.
dicomdir_lido listar_dicomdir(arquivo_dicom& arquivo, std::size_t maximo = max_registros_cd);

} // namespace mirevo
