#pragma once
// The series a file belongs to, found where the browser found the file, and
// the stacks it splits into. On an exam CD it is the series the file's
// DICOMDIR record sits under; in a folder (or for a file the CD's DICOMDIR
// does not name), the files beside it, ".dcm" entries and files that start
// like DICOM, with its Series Instance UID. Every header is read by the
// isolated reader, a few files per reader (cabecalhos.h).

#include "cliente_leitor.h"
#include "pilhas.h"

#include <cstddef>
#include <string>
#include <vector>

namespace mirevo {

struct serie_lida {
    std::string pasta;                     // what the files' names are relative to
    // The series' images (files whose header gives Rows and Columns), each
    // named by its path relative to `pasta`, with "/".
    std::vector<cabecalho_fatia> imagens;
    std::size_t arquivo = 0;               // the file asked for, in `imagens`
    std::vector<pilha> pilhas;             // montar_pilhas(imagens)
};

// `pasta_cd`: the CD's folder, or empty for the file's own folder. Throws
// erro_leitura when the file's own header cannot be read or names no image,
// erro_cancelado once `parar` is.
serie_lida ler_serie(const std::string& arquivo, const std::string& pasta_cd, const cancelamento* parar = nullptr);

// The stack that holds the file asked for, and the file's place in it.
struct lugar_na_serie {
    std::size_t pilha = 0;
    std::size_t indice = 0;
};
lugar_na_serie lugar_do_arquivo(const serie_lida& serie);

} // namespace mirevo
