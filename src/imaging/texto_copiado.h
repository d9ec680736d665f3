#pragma once
// The text Ctrl+C puts on the clipboard beside the picture: pasted into a
// report, the exam's lines and the measurements read as on the screen.

#include "ferramenta.h"
#include "texto_na_imagem.h"

#include <optional>
#include <string>
#include <vector>

namespace mirevo {

// The on-image text when it is on (corner by corner: top left, top right,
// bottom left, bottom right), then every measurement's labels, a line each.
std::string texto_copiado(const std::optional<texto_na_imagem>& texto, const std::vector<desenho>& desenhos);

} // namespace mirevo
