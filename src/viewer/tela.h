#pragma once
// The drawing canvas of the main window: items addressed by id, shown from
// the origin the view model gives. Canvas coordinates are window coordinates
// plus that origin, exactly, so measurements taken on it carry no rounding
// of their own.

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QLineF>
#include <QPoint>
#include <QTimer>

#include "render_em_fundo.h"

#include <memory>

class QGraphicsItem;
class QPen;
class QFont;
class QColor;

namespace mirevo::visualizador {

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
    // Takes the item off the canvas and gives it back; null for an old id.
    std::unique_ptr<QGraphicsItem> retirar(id_item id);
    void apagar_tudo();

    // Where the items' heavy renders go.
    render_em_fundo& renders() { return renders_; }

    // The canvas point shown at the window's top-left corner.
    void definir_origem(QPoint origem);
    QPoint deslocamento() const { return origem_; }

    // A burst of resizes (a window edge dragged, a maximise) ends in one
    // tamanho_mudou, this long after the last of them.
    static constexpr int espera_redimensionar_ms = 40;

signals:
    // The viewport's size changed and has stayed so for a moment.
    void tamanho_mudou();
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
    QGraphicsScene cena_;
    QHash<id_item, QGraphicsItem*> itens_;
    id_item proximo_id_ = 1;
    QPoint origem_;
    QTimer redimensionar_;
    render_em_fundo renders_;
};

} // namespace mirevo::visualizador
