#include "tela.h"

#include <QFont>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QPen>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// One axis of the scroll region: a region wider than the view keeps the view
// inside it; a narrower one stays wholly inside the view, so a pan can never
// lose the image.
int confinar_eixo(int origem, int janela, double r1, double r2)
{
    const double a = r1;
    const double b = r2 - janela;
    return static_cast<int>(std::lround(std::clamp<double>(origem, std::min(a, b), std::max(a, b))));
}

} // namespace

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
    aplicar_origem(origem_);
}

tela::id_item tela::adicionar(QGraphicsItem* item)
{
    cena_.addItem(item);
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

void tela::mover_linha(id_item id, const QLineF& linha)
{
    if (auto* l = qgraphicsitem_cast<QGraphicsLineItem*>(item(id)))
        l->setLine(linha);
}

void tela::apagar_tudo()
{
    cena_.clear();
    itens_.clear();
}

QRectF tela::caixa_itens() const { return cena_.itemsBoundingRect(); }

void tela::definir_regiao_rolagem(const QRectF& regiao)
{
    regiao_ = regiao;
    aplicar_origem(confinar(origem_));
}

void tela::marcar(const QPointF& janela)
{
    marca_janela_ = janela;
    marca_origem_ = origem_;
}

void tela::arrastar(const QPointF& janela)
{
    const QPointF nova = QPointF(marca_origem_) - (janela - marca_janela_);
    aplicar_origem(confinar(QPoint(static_cast<int>(std::lround(nova.x())),
                                   static_cast<int>(std::lround(nova.y())))));
}

QPoint tela::confinar(QPoint origem) const
{
    if (regiao_.isNull())
        return origem;
    const QSize janela = viewport()->size();
    return {confinar_eixo(origem.x(), janela.width(), regiao_.left(), regiao_.right()),
            confinar_eixo(origem.y(), janela.height(), regiao_.top(), regiao_.bottom())};
}

void tela::aplicar_origem(QPoint origem)
{
    origem_ = origem;
    setSceneRect(QRectF(QPointF(origem_), QSizeF(viewport()->size())));
    viewport()->update();
}

void tela::resizeEvent(QResizeEvent* evento)
{
    QGraphicsView::resizeEvent(evento);
    aplicar_origem(origem_);
}

void tela::mousePressEvent(QMouseEvent* evento) { emit pressionado(evento); }

// A quick second click arrives as a double click; it is still a press.
void tela::mouseDoubleClickEvent(QMouseEvent* evento) { emit pressionado(evento); }

void tela::mouseMoveEvent(QMouseEvent* evento) { emit movido(evento); }

void tela::mouseReleaseEvent(QMouseEvent* evento) { emit solto(evento); }

void tela::wheelEvent(QWheelEvent* evento) { emit roda(evento); }
