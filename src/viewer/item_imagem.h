#pragma once
// The rendered image as one canvas item of its full zoomed size. It computes
// only the tiles a paint exposes and keeps them, so panning back costs
// nothing and a burst of slider moves costs one paint. A new render makes a
// new item with its own request, which is what drops the old tiles; the
// renderer it shares with other items keeps its caches per request.
//
// Tiles that are heavy work are computed in the background: until they
// arrive the item shows the picture it replaced, where it still has one.
//
// On a screen with more device pixels than logical ones the tiles are
// resampled at device resolution, so the picture stays sharp while its
// logical size, and every measurement on it, stays what the render set.

#include <QCache>
#include <QGraphicsItem>
#include <QImage>

#include "renderizador.h"

#include <cstdint>
#include <memory>

namespace mirevo::visualizador {

class render_em_fundo;

class item_imagem : public QGraphicsItem {
public:
    // The request's output size is the item's logical size; the item scales
    // it to the device it paints on. With `fundo`, tiles beyond its limit of
    // light work are computed there; without, every tile at the paint.
    item_imagem(std::shared_ptr<const ::mirevo::renderizador> renderizador, const ::mirevo::pedido_render& pedido,
                render_em_fundo* fundo = nullptr);

    enum { Type = UserType + 1 };
    int type() const override { return Type; }

    QRectF boundingRect() const override;
    void paint(QPainter* pintor, const QStyleOptionGraphicsItem* opcao, QWidget* widget) override;

    // The picture this item replaces, shown beneath the tiles it still lacks
    // (within its own rectangle) until the first paint it draws complete.
    // `deslocamento` puts the old item's origin in this item's coordinates.
    void substituir(std::unique_ptr<item_imagem> anterior, QPointF deslocamento);
    bool mostra_anterior() const { return bool(anterior_); }

    // In device pixels.
    static constexpr int lado_ladrilho = 256;

private:
    void usar_razao(qreal razao);
    static quint64 chave(int coluna, int linha);
    // The tiles meeting `exposto` (device pixels) that are not kept yet: the
    // smallest rectangle of whole tiles holding them.
    QRect faltantes(const QRect& exposto) const;
    // Computes them now when that is light, else asks the background.
    void calcular(const QRect& faltam);
    // Cuts a render of the rectangle at `origem` into tiles and keeps them.
    void guardar(QPoint origem, const QImage& imagem);
    // What is kept (the old picture, then the tiles), computing nothing.
    void pintar_guardados(QPainter* pintor, const QRectF& logico, const QRect& exposto);

    std::shared_ptr<const ::mirevo::renderizador> renderizador_;
    const ::mirevo::pedido_render logico_;
    ::mirevo::pedido_render pedido_;  // at the device ratio of the last paint
    qreal razao_ = 1;
    QCache<quint64, QImage> ladrilhos_;

    render_em_fundo* fundo_;
    std::uint64_t pedido_em_fundo_ = 0;  // the number of this item's request, if any
    QRect em_fundo_;                    // what it computes
    // Expires with the item, so that a render arriving later is dropped.
    std::shared_ptr<char> vivo_ = std::make_shared<char>();

    std::unique_ptr<item_imagem> anterior_;
    QPointF deslocamento_anterior_;
};

} // namespace mirevo::visualizador
