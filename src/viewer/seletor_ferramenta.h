#pragma once
// The side panel's "Ferramenta" selector: one entry per measuring tool, in
// the core's order, the first chosen; a choice makes that tool the right
// button's.

#include "caixa_ferramentas.h"

class QComboBox;
class QVBoxLayout;

namespace mirevo::visualizador {

// Adds the title, the selector and the right button's label to `coluna`;
// `caixa` must outlive them.
QComboBox* criar_seletor_ferramenta(QVBoxLayout* coluna, ::mirevo::caixa_ferramentas& caixa);

} // namespace mirevo::visualizador
