#pragma once
// The text Ctrl+C puts on the clipboard beside the picture, for a report.
// Every line starts with its field's label, and each value is one filtered
// line, so no name or description can paste as another field or as a
// measurement.

#include "ferramenta.h"
#include "texto_na_imagem.h"

#include <optional>
#include <string>
#include <vector>

namespace mirevo {

// The on-image text's fields when it is on ("Paciente: SILVA JOAO", corner
// by corner: top left, top right, bottom left, bottom right), then, under
// the heading "MEDIDAS", every measurement's labels, numbered by drawing
// ("Medida 1: 12.35 mm").
std::string texto_copiado(const std::optional<texto_na_imagem>& texto, const std::vector<desenho>& desenhos);

} // namespace mirevo
