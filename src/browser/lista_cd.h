#pragma once
// The files of an exam CD as its DICOMDIR lists them, read through the
// isolated reader and matched against what the folder really holds. The
// browser's tree and mirevo_render --cd both show this list, so that a
// script sees what the user sees.

#include "cliente_leitor.h"
#include "ordem_exames.h"

#include <optional>
#include <string>
#include <vector>

namespace mirevo {

struct lista_cd {
    // Every record that names a file, absent ones included, then the ".dcm"
    // files at the root the DICOMDIR does not name; in ordem_exames' order.
    std::vector<exame_encontrado> exames;
    // For the status line: what the DICOMDIR could not give, one sentence
    // each; empty when it gave everything.
    std::string aviso;
};

// None when `pasta` has no DICOMDIR, when the reader cannot read it, or
// when none of the files it names is in the folder: the caller then looks
// for the files one by one. Throws erro_cancelado once `parar` is.
std::optional<lista_cd> listar_cd(const std::string& pasta, const cliente_leitor& leitor,
                                  const cancelamento* parar = nullptr);

} // namespace mirevo
