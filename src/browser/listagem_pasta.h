#pragma once
// The folder's exam entries, read with the raw directory API so that every
// name comes back as its exact bytes, whatever characters it holds.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirevo {

// Names (one level, in natural order: IM2 before IM10, letter case aside)
// whose lower-case form ends with ".dcm", of regular files and links to
// regular files only: no folder, FIFO, device or socket, and no entry is
// opened. A folder that cannot be read gives what could be read, possibly
// nothing.
std::vector<std::string> listar_dcm(const std::string& pasta);

// The exams the browser lists by name: listar_dcm's, except that a folder
// with a DICOMDIR gives none. It is an exam CD, and its DICOMDIR says what
// it holds, whatever else lies beside it.
std::vector<std::string> listar_exames(const std::string& pasta);

// Folders from other systems, whose images have no ".dcm" names: exam CDs
// (a DICOMDIR and files such as DICOM/IM000001) and plain dumps of files.
// Whatever is found is a path relative to the folder, as bytes, and never
// lies outside it.

// The folder's own DICOMDIR, a regular file named so in any letter case;
// none when it has none.
std::optional<std::string> achar_dicomdir(const std::string& pasta);

// Regular files in `pasta` and its sub-folders down to `niveis` levels whose
// bytes 128 to 131 are "DICM", found by reading those 132 bytes only, in
// directory order, each handed to `achado` as soon as it is found; files
// named DICOMDIR, in any letter case, are left out. No link is followed.
// Stops after examining `maximo` files, or as soon as `parar` returns true.
void buscar_dicom(const std::string& pasta, const std::function<void(std::string relativo)>& achado,
                  const std::function<bool()>& parar, int niveis = 3, std::size_t maximo = 20000);

} // namespace mirevo
