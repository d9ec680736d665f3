#pragma once
// The program's icon for its windows. The package installs it as
// dist/br.mirevo.Mirevo.svg; Qt here has no SVG reader, so the same drawing
// is painted at the sizes window managers ask for.

#include <QIcon>

namespace mirevo::visualizador {

QIcon icone_mirevo();

} // namespace mirevo::visualizador
