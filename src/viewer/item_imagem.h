#pragma once
// The rendered image as one canvas item of its full zoomed size. It computes
// only the tiles a paint exposes and keeps them, so panning back costs
// nothing and a burst of slider moves costs one paint. A new render makes a
// new item with its own request, which is what drops the old tiles; the
// renderer it shares with other items keeps its caches per request.
//
// On a screen with more device pixels than logical ones the tiles are
// resampled at device resolution, so the picture stays sharp while its
// logical size, and every measurement on it, stays what the render set.

#include <QCache>
#include <QGraphicsItem>
#include <QImage>

#include "renderizador.h"

#include <memory>

class item_imagem : public QGraphicsItem {
public:
    // The request's output size is the item's logical size; the item scales
    // it to the device it paints on.
    item_imagem(std::shared_ptr<const mirevo::renderizador> renderizador, const mirevo::pedido_render& pedido);

    enum { Type = UserType + 1 };
    int type() const override { return Type; }

    QRectF boundingRect() const override;
    void paint(QPainter* pintor, const QStyleOptionGraphicsItem* opcao, QWidget* widget) override;

    // In device pixels.
    static constexpr int lado_ladrilho = 256;

private:
    void usar_razao(qreal razao);
    QImage ladrilho(int coluna, int linha);

    std::shared_ptr<const mirevo::renderizador> renderizador_;
    const mirevo::pedido_render logico_;
    mirevo::pedido_render pedido_;  // at the device ratio of the last paint
    qreal razao_ = 1;
    QCache<quint64, QImage> ladrilhos_;
};
