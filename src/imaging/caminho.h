#pragma once
// Paths on Linux are bytes: they are joined as bytes, whatever characters
// they hold.

#include <string>

namespace mirevo {

// An entry `nome` of the folder `pasta` as one path; an absolute `nome`
// stands alone, and an empty `pasta` leaves `nome` relative.
std::string juntar_caminho(const std::string& pasta, const std::string& nome);

} // namespace mirevo
