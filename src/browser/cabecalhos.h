#pragma once
// The headers of many files, each read by a reader of its own (one file per
// reader, as for any read), a few readers at a time.

#include "cliente_leitor.h"

#include <optional>
#include <string>
#include <vector>

namespace mirevo {

// Beside each path: its data elements, or none when its reader refused it
// (not DICOM, damaged, too slow). `leitores` readers work at once, each
// with its own spare started ahead of need. Throws erro_cancelado once
// `parar` is.
std::vector<std::optional<conjunto_exame>> ler_cabecalhos(const std::vector<std::string>& caminhos,
                                                          unsigned leitores, const cancelamento* parar = nullptr);

} // namespace mirevo
