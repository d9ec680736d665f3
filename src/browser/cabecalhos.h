#pragma once
// The headers of many files, max_cabecalhos_pedido files per reader (each
// reader opens its files before it locks itself), a few readers at a time.
// Starting a reader costs far more than parsing a header: one reader per
// file made a 300-file series take seconds.

#include "cliente_leitor.h"

#include <optional>
#include <string>
#include <vector>

namespace mirevo {

// Beside each path: its data elements, or none when its reader refused it
// (not DICOM, damaged, too slow, or its reader died). `leitores` readers
// work at once, each with its own spare started ahead of need. Throws erro_cancelado once
// `parar` is.
std::vector<std::optional<conjunto_exame>> ler_cabecalhos(const std::vector<std::string>& caminhos,
                                                          unsigned leitores, const cancelamento* parar = nullptr);

} // namespace mirevo
