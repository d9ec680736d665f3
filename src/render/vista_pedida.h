#pragma once
// The view the command line asks for, as the viewer's view model holds it:
// every picture the companion draws, one frame or a loop, is that view's
// render request, so no setting can be left out of one of them.

#include "opcoes.h"

#include "exame.h"
#include "vista.h"

namespace mirevo::render {

// Zoom, adjustments and display window of `op` on the exam `ds`. Throws
// std::invalid_argument for a --janela entry the exam does not offer.
mirevo::vista vista_pedida(const opcoes& op, const mirevo::conjunto_exame& ds);

// The request of the picture of an lw x lh source on the --tela canvas.
mirevo::pedido_render pedido_de(const mirevo::vista& v, const opcoes& op, int lw, int lh);

} // namespace mirevo::render
