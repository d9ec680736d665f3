/*
 * Shows a scene through a viewport-sized rectangle that starts at origem_, and passes mouse and
 * wheel events on as signals. Items enter through adicionar, which gives each an id, and leave
 * through retirar or apagar_tudo; itens_ and the scene must change together. A move of the origin
 * and a resize both go through definir_origem.
 */
#include "tela.h"

#include <QFont>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QPen>
#include <QResizeEvent>
#include <QWheelEvent>

namespace mirevo::visualizador {

tela::tela(QWidget* parent) : QGraphicsView(parent)
{
    setScene(&cena_);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(QColor("black"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The visible scene rectangle is always the viewport at the view offset,
    // anchored top-left, so a scene point is the viewport point plus the offset.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    definir_origem(origem_);
    redimensionar_.setSingleShot(true);
    redimensionar_.setInterval(espera_redimensionar_ms);
    connect(&redimensionar_, &QTimer::timeout, this, &tela::tamanho_mudou);
}

tela::id_item tela::adicionar(QGraphicsItem* item)
{
    cena_.addItem(item);
    // Ids only grow, even after apagar_tudo, so an old id never names a newer item.
    const id_item id = proximo_id_++;
    itens_.insert(id, item);
    return id;
}

tela::id_item tela::criar_linha(const QLineF& linha, const QPen& caneta)
{
    auto* item = new QGraphicsLineItem(linha);
    item->setPen(caneta);
    return adicionar(item);
}

tela::id_item tela::criar_texto(const QPointF& centro, const QString& texto, const QFont& fonte,
                                const QColor& cor)
{
    auto* item = new QGraphicsSimpleTextItem(texto);
    item->setFont(fonte);
    item->setBrush(cor);
    item->setPos(centro - item->boundingRect().center());
    return adicionar(item);
}

std::unique_ptr<QGraphicsItem> tela::retirar(id_item id)
{
    QGraphicsItem* achado = itens_.take(id);
    if (achado)
        cena_.removeItem(achado);
    // removeItem gives ownership back to the caller, so the item dies with the returned pointer
    // unless it is added again.
    return std::unique_ptr<QGraphicsItem>(achado);
}

void tela::apagar_tudo()
{
    // clear deletes the items, so their pointers must leave itens_ too, or item would return
    // dangling ones.
    cena_.clear();
    itens_.clear();
}

void tela::definir_origem(QPoint origem)
{
    origem_ = origem;
    setSceneRect(QRectF(QPointF(origem_), QSizeF(viewport()->size())));
    viewport()->update();
}

void tela::resizeEvent(QResizeEvent* evento)
{
    QGraphicsView::resizeEvent(evento);
    definir_origem(origem_);
    // Starting a running timer restarts its wait: resizes at 0, 20 and 50 ms give one
    // tamanho_mudou near 90 ms.
    redimensionar_.start();
}

// The base handler is not called, so scene items do not get the press. The event lives only during
// the emit: slots must use it at once.
void tela::mousePressEvent(QMouseEvent* evento) { emit pressionado(evento); }

// A quick second click arrives as a double click; it is still a press.
void tela::mouseDoubleClickEvent(QMouseEvent* evento) { emit pressionado(evento); }

void tela::mouseMoveEvent(QMouseEvent* evento) { emit movido(evento); }

void tela::mouseReleaseEvent(QMouseEvent* evento) { emit solto(evento); }

void tela::wheelEvent(QWheelEvent* evento) { emit roda(evento); }

} // namespace mirevo::visualizador
