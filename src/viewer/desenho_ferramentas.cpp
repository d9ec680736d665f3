/*
 * Turns each drawing's lines, ellipses and labels into canvas items that share one dashed yellow
 * pen and one bold font. The ids come back in the order of creation: drawing by drawing, lines
 * first, then ellipses, then labels. Nothing here removes earlier items, so the caller needs the
 * ids to tell these items from the rest.
 */
#include "desenho_ferramentas.h"

#include "fonte.h"

#include <QColor>
#include <QGraphicsEllipseItem>
#include <QPen>

namespace mirevo::visualizador {

std::vector<tela::id_item> desenhar_ferramentas(tela& canvas, const std::vector<::mirevo::desenho>& desenhos)
{
    const QColor amarelo(QStringLiteral("yellow"));
    // Qt measures dashes in pen widths: 2 x 2 px drawn, 2 x 2 px skipped. Flat
    // caps keep the dashes from growing into the gaps.
    QPen caneta(amarelo, 2, Qt::CustomDashLine, Qt::FlatCap);
    caneta.setDashPattern({2.0, 2.0});
    const QFont fonte = fonte_arial_negrito(12);
    std::vector<tela::id_item> itens;
    for (const auto& d : desenhos) {
        for (const auto& l : d.linhas)
            itens.push_back(canvas.criar_linha(QLineF(l.inicio.x, l.inicio.y, l.fim.x, l.fim.y), caneta));
        for (const auto& e : d.elipses) {
            // The corners may come in any order, and normalized() makes width and height positive:
            // from (30, 40) to (10, 20) the box starts at (10, 20) and measures 20 x 20.
            auto* elipse = new QGraphicsEllipseItem(
                QRectF(QPointF(e.canto_a.x, e.canto_a.y), QPointF(e.canto_b.x, e.canto_b.y)).normalized());
            elipse->setPen(caneta);
            itens.push_back(canvas.adicionar(elipse));
        }
        for (const auto& r : d.rotulos)
            itens.push_back(canvas.criar_texto(QPointF(r.centro.x, r.centro.y), QString::fromStdString(r.texto),
                                               fonte, amarelo));
    }
    return itens;
}

} // namespace mirevo::visualizador
