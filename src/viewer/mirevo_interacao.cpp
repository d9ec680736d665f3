// Zoom, pan and the measuring tools: the canvas's mouse handlers.

#include "mirevo.h"

#include "desenho_ferramentas.h"
#include "slider_continuo.h"

#include <QGraphicsItem>
#include <QMouseEvent>
#include <QWheelEvent>

namespace mirevo::visualizador {

namespace {

::mirevo::ponto no_visor(const QMouseEvent* evento)
{
    return {evento->position().x(), evento->position().y()};
}

::mirevo::ponto na_tela(const ::mirevo::vista& vista, const QMouseEvent* evento)
{
    // Converts through the view's current origin, so a tool's point stays on the picture after a
    // pan.
    return vista.para_tela(no_visor(evento));
}

} // namespace

// Runs without an exam too: the zoom is kept in the view and the label follows, while
// atualizar_imagem returns early.
void mirevo::zoom_pelo_slider(double valor)
{
    vista_.definir_zoom(valor);
    atualizar_zoom_label();
    atualizar_imagem();
}

void mirevo::zoom_pelo_mouse(QWheelEvent* evento)
{
    if (!exibido_)
        return;
    // Touchpads open and close a gesture with empty events that are no motion.
    const auto fase = evento->phase();
    // Both conditions must hold: a begin or end event that carries a delta still zooms.
    if (evento->angleDelta().isNull() && (fase == Qt::ScrollBegin || fase == Qt::ScrollEnd))
        return;
    zoom_por_passo(evento->angleDelta().y());
}

void mirevo::zoom_por_passo(int delta)
{
    if (!exibido_)
        return;
    vista_.passo_roda(delta);
    // Read back from the view, which turns the wheel delta into a zoom.
    slider_zoom->definir_valor(vista_.zoom());
    atualizar_zoom_label();
    atualizar_imagem();
}

// Marked in viewport coordinates, which do not shift as the pan moves the origin.
void mirevo::iniciar_pan(QMouseEvent* evento) { vista_.marcar(no_visor(evento)); }

void mirevo::executar_pan(QMouseEvent* evento)
{
    const QSize visor = canvas->viewport()->size();
    vista_.arrastar(no_visor(evento), visor.width(), visor.height());
    // Only the origin moves; nothing is rendered again, so measurements survive a pan, whereas a
    // zoom clears them through atualizar_imagem.
    mostrar_origem();
}

void mirevo::iniciar_regua(QMouseEvent* evento)
{
    if (!exibido_)
        return;
    ferramentas_.ativa().iniciar(na_tela(vista_, evento), {vista_, *exibido_.pixel_original(), *ds});
    mostrar_ferramentas();
}

void mirevo::atualizar_regua(QMouseEvent* evento)
{
    // A measurement starts only with an exam on show, so this test also stands in for the exibido_
    // check before the dereferences below.
    if (!ferramentas_.ativa().em_andamento())
        return;
    ferramentas_.ativa().mover(na_tela(vista_, evento), {vista_, *exibido_.pixel_original(), *ds});
    mostrar_ferramentas();
}

void mirevo::finalizar_regua(QMouseEvent* evento)
{
    if (!ferramentas_.ativa().em_andamento())
        return;
    ferramentas_.ativa().finalizar(na_tela(vista_, evento), {vista_, *exibido_.pixel_original(), *ds});
    mostrar_ferramentas();
}

void mirevo::apagar_medidas()
{
    ferramentas_.limpar();
    mostrar_ferramentas();
}

void mirevo::mostrar_ferramentas()
{
    // Old items go first, because the assignment below overwrites the only ids that can retire
    // them.
    for (const auto id : itens_ferramentas_) canvas->retirar(id);
    itens_ferramentas_ = desenhar_ferramentas(*canvas, ferramentas_.desenhos());
}

} // namespace mirevo::visualizador
