#pragma once
// What a path handed to the program from outside (the command line, and so
// the file manager through the desktop entry) opens: an exam CD or any
// folder opens in the exam browser, as if chosen in the folder chooser;
// anything else loads as an exam.

#include <optional>
#include <string>

namespace mirevo::visualizador {

class mirevo;

// The folder to show in the browser for `caminho` (the file system's
// bytes): itself when it is a folder, or the folder of a DICOMDIR, named so
// in any letter case; none when it is to be loaded as an exam.
std::optional<std::string> pasta_a_navegar(const std::string& caminho);

// Opens `caminho` in `janela`, the browser or the load, as above.
void abrir_caminho(mirevo& janela, const std::string& caminho);

} // namespace mirevo::visualizador
