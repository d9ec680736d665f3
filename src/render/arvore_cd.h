#pragma once
// mirevo_render --cd: the browser's tree of a folder, for scripts and tests.

#include <string>

namespace mirevo::render {

// One JSON object per line on stdout, depth first in the tree's order, a
// parent before its children:
//   {"nivel":"paciente"|"estudo"|"serie"|"pasta"|"registro","texto":"..."}
// and for a "registro" also "tipo" (its kind, "Imagem"...), "arquivo" (the
// path relative to `pasta`, with "/") and "ausente" (true or false). What
// the CD's DICOMDIR could not give goes to stderr, as "Aviso: ...".
void imprimir_cd(const std::string& pasta);

} // namespace mirevo::render
