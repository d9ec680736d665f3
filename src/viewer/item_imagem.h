#pragma once
// The rendered image as one canvas item of its full zoomed size. It computes
// only the tiles a paint exposes and keeps them, so panning back costs
// nothing and a burst of slider moves costs one paint. A new render makes a
// new item, which is what drops the old tiles.
//
// On a screen with more device pixels than logical ones the tiles are
// resampled at device resolution, so the picture stays sharp while its
// logical size, and every measurement on it, stays what the render set.

#include <QCache>
#include <QGraphicsItem>
#include <QImage>

#include <memory>

namespace mirevo {
class renderizador;
}

class item_imagem : public QGraphicsItem {
public:
    // The renderer's settings must stay fixed while this item is on the
    // canvas. Its output size at construction is the item's logical size;
    // from then on the item owns the output size, which it scales to the
    // device it paints on.
    explicit item_imagem(std::shared_ptr<mirevo::renderizador> renderizador);

    enum { Type = UserType + 1 };
    int type() const override { return Type; }

    QRectF boundingRect() const override;
    void paint(QPainter* pintor, const QStyleOptionGraphicsItem* opcao, QWidget* widget) override;

    // In device pixels.
    static constexpr int lado_ladrilho = 256;

private:
    void usar_razao(qreal razao);
    QImage ladrilho(int coluna, int linha);

    std::shared_ptr<mirevo::renderizador> renderizador_;
    int largura_;
    int altura_;
    qreal razao_ = 1;
    QCache<quint64, QImage> ladrilhos_;
};
