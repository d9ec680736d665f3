#include "fonte.h"

QFont fonte_arial_negrito(int pontos) { return QFont(QStringLiteral("Arial"), pontos, QFont::Bold); }
