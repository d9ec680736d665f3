#include "icone.h"

#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>

namespace mirevo::visualizador {

namespace {

// dist/br.mirevo.Mirevo.svg, on its 128 x 128 grid: a dark tile, a grey
// skull slice with two orbits and a bright spot, a dashed yellow ruler and
// the orange corner of the reset button.
QPixmap desenhar(int lado)
{
    QPixmap pixmap(lado, lado);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(lado / 128.0, lado / 128.0);
    p.setPen(Qt::NoPen);

    p.setBrush(QColor(0x11, 0x11, 0x11));
    p.drawRoundedRect(QRectF(8, 8, 112, 112), 18, 18);

    // In fractions of the ellipse's box, as the SVG's gradient units are.
    QRadialGradient corte(0.5, 0.45, 0.55);
    corte.setCoordinateMode(QGradient::ObjectBoundingMode);
    corte.setColorAt(0, QColor(0xf2, 0xf2, 0xf2));
    corte.setColorAt(0.55, QColor(0x9a, 0x9a, 0x9a));
    corte.setColorAt(1, QColor(0x3a, 0x3a, 0x3a));
    p.setBrush(corte);
    p.drawEllipse(QPointF(64, 62), 40, 44);

    p.setBrush(QColor(0x2a, 0x2a, 0x2a));
    p.drawEllipse(QPointF(50, 58), 11, 15);
    p.drawEllipse(QPointF(78, 58), 11, 15);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(64, 86), 7, 7);

    // Qt counts dashes in pen widths: 8 and 6 units over a width of 5.
    QPen regua(QColor(0xff, 0xd5, 0x00), 5, Qt::CustomDashLine, Qt::FlatCap);
    regua.setDashPattern({8 / 5.0, 6 / 5.0});
    p.setPen(regua);
    p.drawLine(QPointF(26, 104), QPointF(102, 104));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd3, 0x54, 0x00));
    p.drawRoundedRect(QRectF(100, 14, 14, 14), 3, 3);
    return pixmap;
}

} // namespace

QIcon icone_mirevo()
{
    QIcon icone;
    for (int lado : {16, 24, 32, 48, 64, 128})
        icone.addPixmap(desenhar(lado));
    return icone;
}

} // namespace mirevo::visualizador
