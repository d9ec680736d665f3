#pragma once
// The order in which the images of a folder without ".dcm" names are shown
// and walked: an exam CD's as patients, studies (by date), series (by
// number) and images (by instance number), from its DICOMDIR's records; a
// searched folder's by sub-folder, in natural order (IM2 before IM10). The
// browser's tree and the main window's Ctrl+Page Down both follow it.

#include "ordem_natural.h"
#include "protocolo_leitor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirevo {

// One file found in the folder.
struct exame_encontrado {
    // Relative to the folder, as the file system's bytes; for an absent
    // file, the record's Referenced File ID with "/" between components.
    std::string relativo;
    // Named by the DICOMDIR but not found on disk (or refused): never opened.
    bool ausente = false;
    // The DICOMDIR that names it, shared by all its files, and the index of
    // its record in diretorio->registros; null for a file found otherwise.
    std::shared_ptr<const dicomdir_lido> diretorio;
    std::uint32_t registro = 0;
    // A ".dcm" file at a CD's root that its DICOMDIR does not name.
    bool avulso = false;
};

// Where a node goes among its siblings, field by field.
struct posicao_no {
    int grupo = 0;            // what has no number or date goes after what has
    long long numero = 0;
    std::string texto;        // compared naturally
    std::uint32_t ordem = 0;  // the directory's order, last
};
bool antes(const posicao_no& a, const posicao_no& b);

enum class tipo_no : std::uint8_t { paciente, estudo, serie, pasta, registro };

// One level of the tree on the way to a file, from the top: patient, study,
// series and the record itself, or the sub-folder ("Outros arquivos" for a
// CD's files its DICOMDIR leaves out) and the file. A searched file straight
// in the folder has the file's level only.
struct nivel_exame {
    std::string chave;   // tells the node apart from its siblings; a file's starts with 'i'
    posicao_no posicao;
    std::string texto;   // what the row shows, within limite_valor characters
    std::string busca;   // what the filter looks for in it, shown as it is
    tipo_no tipo = tipo_no::registro;
    std::string especie; // a file's kind, as the user reads it ("Imagem", "Relatório (SR)")
};

// The kind of file a DICOMDIR record of this Directory Record Type names.
std::string especie_registro(std::string_view tipo_registro);
std::vector<nivel_exame> niveis_de(const exame_encontrado& exame);

// Sorts the images in that order, absent ones included.
void ordenar_exames(std::vector<exame_encontrado>& exames);

// The images that can be opened, in that order, by relative path.
std::vector<std::string> ordem_de_abertura(std::vector<exame_encontrado> exames);

} // namespace mirevo
