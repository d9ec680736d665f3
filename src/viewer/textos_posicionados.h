#pragma once
// Where each text of the on-image overlay goes in a viewport of a given
// size: the corners' lines, elided and left out as dispor_cantos decides,
// the orientation letters and the scale bar's label. Apart from painting,
// so that what lands where can be checked without a screen.

#include "texto_na_imagem.h"

#include <QFont>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace mirevo::visualizador {

struct texto_posto {
    QString texto;
    QPointF base;  // the baseline's start, as QPainterPath::addText takes it
    QRectF caixa;  // the text's extent, for the layout's checks
};

// The scale bar's line, centred above the bottom letter; none without a bar.
struct barra_posta {
    QLineF linha;
};

struct sobreposicao_posta {
    std::vector<texto_posto> textos;
    std::optional<barra_posta> barra;
};

inline constexpr double margem_sobreposicao = 8;

sobreposicao_posta posicionar_textos(const ::mirevo::texto_na_imagem& texto, QSizeF visor, const QFont& fonte);

} // namespace mirevo::visualizador
