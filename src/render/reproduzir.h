#pragma once
// --reproduzir: a cine loop played as the viewer plays it, for a number of
// seconds, counting the frames shown and the frames skipped.

#include "opcoes.h"

namespace mirevo::render {

// Prints {"quadros_por_segundo":F,"exibidos":X,"pulados":P,"ms_leitura_lote":L}:
// the file's rate, the frames shown and skipped, and the median time of one
// read of a batch of frames (reader, normalisation) during the play.
void reproduzir(const opcoes& op);

} // namespace mirevo::render
