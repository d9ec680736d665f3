// The picture follows the canvas: a window un-maximised, resized or
// maximised again shows the exam fitted to its new size.

#include "mirevo.h"

namespace mirevo::visualizador {

void mirevo::acompanhar_tela()
{
    const QSize tamanho = tamanho_canvas();
    // Nothing on show, or already fitted to this size by a later render.
    if (!exibido_ || vista_.enquadrada_em(tamanho.width(), tamanho.height()))
        return;
    const auto centro = vista_.centro_visto();
    atualizar_imagem();
    if (centro) {
        vista_.centralizar_em(*centro, tamanho.width(), tamanho.height());
        mostrar_origem();
    }
}

} // namespace mirevo::visualizador
