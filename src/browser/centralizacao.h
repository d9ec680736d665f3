#pragma once
// Where the browser opens: its fixed 800 x 500 size centred on the screen,
// each half taken by integer division.

#include <QRect>
#include <QSize>
#include <QString>

namespace mirevo {

inline constexpr QSize tamanho_navegador{800, 500};

QRect retangulo_centralizado(QSize tela);

// "LxA+X+Y", the usual window-geometry notation.
QString texto_geometria(const QRect& retangulo);

} // namespace mirevo
