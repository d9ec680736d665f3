#pragma once
// The folder's exam entries, read with the raw directory API so that every
// name comes back as its exact bytes, whatever characters it holds.

#include <string>
#include <vector>

namespace mirevo {

// Names (one level, in the order the file system returns them) whose
// lower-case form ends with ".dcm"; sub-folders count too. A folder that
// cannot be read gives what could be read, possibly nothing.
std::vector<std::string> listar_exames(const std::string& pasta);

} // namespace mirevo
