/*
 * Computes the browser's opening rectangle for a screen size and writes rectangles as geometry
 * text.
 */
#include "centralizacao.h"

namespace mirevo {

QRect retangulo_centralizado(QSize tela)
{
    // A 1920 x 1080 screen gives 560, 290; one narrower than 800 gives a negative x.
    const int x = tela.width() / 2 - tamanho_navegador.width() / 2;
    const int y = tela.height() / 2 - tamanho_navegador.height() / 2;
    return QRect(QPoint(x, y), tamanho_navegador);
}

QString texto_geometria(const QRect& retangulo)
{
    return QStringLiteral("%1x%2+%3+%4")
        .arg(retangulo.width())
        .arg(retangulo.height())
        .arg(retangulo.x())
        .arg(retangulo.y());
}

} // namespace mirevo
