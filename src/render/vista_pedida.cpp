/*
 * Builds a view from the command-line options, then a render request from that view. The view
 * takes the zoom, adjustments and window; the canvas and source sizes enter only in pedido_de, so
 * one view can serve several frames.
 */
#include "vista_pedida.h"

#include "janela.h"

#include <stdexcept>

namespace mirevo::render {

namespace {

// As the viewer's selector offers it.
std::optional<mirevo::janela_exibicao> janela_pedida(const mirevo::conjunto_exame& ds, const opcoes& op)
{
    // An explicit centre and width wins, and op.janela is then not even checked.
    if (op.janela_centro_largura)
        return mirevo::janela_do_exame(ds, op.janela_centro_largura->first, op.janela_centro_largura->second);
    if (op.janela.empty()) return std::nullopt;
    // A disabled entry counts as absent and ends in the throw below.
    for (const auto& opcao : mirevo::opcoes_exibicao(ds))
        if (opcao.chave == op.janela && opcao.habilitada) return opcao.janela;
    throw std::invalid_argument("janela indisponível para este exame: " + op.janela);
}

} // namespace

mirevo::vista vista_pedida(const opcoes& op, const mirevo::conjunto_exame& ds)
{
    mirevo::vista v;
    v.definir_zoom(op.zoom);
    v.definir(&mirevo::ajustes_exibicao::brilho, op.ajustes.brilho);
    v.definir(&mirevo::ajustes_exibicao::contraste, op.ajustes.contraste);
    v.definir(&mirevo::ajustes_exibicao::nitidez, op.ajustes.nitidez);
    v.definir_transformacao(op.ajustes.transformacao);
    // Inversion is a toggle, so this relies on a new view starting out not inverted.
    if (op.ajustes.invertida) v.alternar_inversao();
    v.definir_janela(janela_pedida(ds, op));
    return v;
}

mirevo::pedido_render pedido_de(const mirevo::vista& v, const opcoes& op, int lw, int lh)
{
    return v.pedido(v.enquadrar(op.tela_largura, op.tela_altura, lw, lh));
}

} // namespace mirevo::render
