#pragma once
// The drawing canvas of the main window: items addressed by id, a scroll
// region, mark-and-drag scrolling and the window-to-canvas conversion.
// Canvas coordinates are window coordinates plus the view offset, exactly,
// so measurements taken on it carry no rounding of their own.

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QLineF>
#include <QPoint>
#include <QRectF>

class QGraphicsItem;
class QPen;
class QFont;
class QColor;

class tela : public QGraphicsView {
    Q_OBJECT
public:
    using id_item = int;

    explicit tela(QWidget* parent = nullptr);

    // Takes ownership of the item.
    id_item adicionar(QGraphicsItem* item);
    id_item criar_linha(const QLineF& linha, const QPen& caneta);
    // The text is centred on `centro`.
    id_item criar_texto(const QPointF& centro, const QString& texto, const QFont& fonte,
                        const QColor& cor);
    // Null once the item has been deleted: an old id is harmless.
    QGraphicsItem* item(id_item id) const { return itens_.value(id, nullptr); }
    void mover_linha(id_item id, const QLineF& linha);
    void apagar_tudo();

    QRectF caixa_itens() const;
    void definir_regiao_rolagem(const QRectF& regiao);
    QRectF regiao_rolagem() const { return regiao_; }

    QPointF para_tela(const QPointF& janela) const { return janela + QPointF(origem_); }
    QPoint deslocamento() const { return origem_; }
    void marcar(const QPointF& janela);
    // Moves the view so that the content follows the pointer one to one,
    // within the scroll region.
    void arrastar(const QPointF& janela);

signals:
    void roda(QWheelEvent* evento);
    void pressionado(QMouseEvent* evento);
    void movido(QMouseEvent* evento);
    void solto(QMouseEvent* evento);

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;

private:
    QPoint confinar(QPoint origem) const;
    void aplicar_origem(QPoint origem);

    QGraphicsScene cena_;
    QHash<id_item, QGraphicsItem*> itens_;
    id_item proximo_id_ = 1;
    QPoint origem_;
    QRectF regiao_;
    QPointF marca_janela_;
    QPoint marca_origem_;
};
