#pragma once
// --pilha and --pilha-indice: the stack a file belongs to, as the viewer
// builds it, for scripts and tests.

#include "opcoes.h"

#include <string>

namespace mirevo::render {

// One JSON line for the stack of op.arquivo (its folder's series, or with
// op.pasta_cd the series its CD's DICOMDIR lists):
//   {"arquivos":[...],"indice":I,"regra":"posicao"|"numero"|"nome","posicoes":[mm or null...]}
// with the paths relative to the folder (or to op.pasta_cd), in stack order.
void imprimir_pilha(const opcoes& op);

// The path of the stack's file *op.pilha_indice. Throws std::runtime_error,
// in Portuguese, past the stack's end.
std::string arquivo_da_pilha(const opcoes& op);

} // namespace mirevo::render
