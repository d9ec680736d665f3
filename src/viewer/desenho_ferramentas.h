#pragma once
// Paints what the measuring tools say is on the canvas: the same pen and
// font for every tool's lines and labels.

#include "ferramenta.h"
#include "tela.h"

#include <vector>

// Adds the drawings to the canvas and returns their items.
namespace mirevo::visualizador {

std::vector<tela::id_item> desenhar_ferramentas(tela& canvas, const std::vector<::mirevo::desenho>& desenhos);

} // namespace mirevo::visualizador
