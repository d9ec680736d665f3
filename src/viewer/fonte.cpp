/*
 * Builds bold Arial at a size in points, not pixels.
 */
#include "fonte.h"

namespace mirevo::visualizador {

QFont fonte_arial_negrito(int pontos) { return QFont(QStringLiteral("Arial"), pontos, QFont::Bold); }

} // namespace mirevo::visualizador
