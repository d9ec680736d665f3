#pragma once
// The rendered image as one canvas item of its full zoomed size. It computes
// only the tiles a paint exposes and keeps them, so panning back costs
// nothing and a burst of slider moves costs one paint. A new render makes a
// new item, which is what drops the old tiles.

#include <QCache>
#include <QGraphicsItem>
#include <QImage>

#include <memory>

namespace mirevo {
class renderizador;
}

class item_imagem : public QGraphicsItem {
public:
    // The renderer's output size and settings must stay fixed while this item
    // is on the canvas.
    explicit item_imagem(std::shared_ptr<const mirevo::renderizador> renderizador);

    enum { Type = UserType + 1 };
    int type() const override { return Type; }

    QRectF boundingRect() const override;
    void paint(QPainter* pintor, const QStyleOptionGraphicsItem* opcao, QWidget* widget) override;

    static constexpr int lado_ladrilho = 256;

private:
    QImage ladrilho(int coluna, int linha);

    std::shared_ptr<const mirevo::renderizador> renderizador_;
    int largura_;
    int altura_;
    QCache<quint64, QImage> ladrilhos_;
};
