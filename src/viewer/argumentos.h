#pragma once
// The program's command line: `mirevo [ARQUIVO | PASTA]`, `--help`, `--version`.
// Pure: it only decides; the program entry prints and exits or opens.

#include <optional>
#include <string>
#include <vector>

namespace mirevo::visualizador {

struct decisao_linha_comando {
    // Open the window; with a path to open (abrir_caminho), as the bytes given.
    bool abrir_janela = false;
    std::optional<std::string> arquivo;
    // Otherwise print these and end with `codigo`.
    std::string saida;
    std::string erro;
    int codigo = 0;
};

// `argumentos` are argv after the program name, as raw bytes. "--" ends the
// options, so that a file whose name starts with '-' can still be given.
decisao_linha_comando interpretar_linha_comando(const std::vector<std::string>& argumentos);

} // namespace mirevo::visualizador
