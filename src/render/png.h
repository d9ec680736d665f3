#pragma once

#include "imagem8.h"

#include <string>

namespace mirevo::render {

// Writes a grey or RGB picture as PNG; throws std::runtime_error on failure.
void salvar_png(mirevo::imagem8 imagem, const std::string& caminho);

} // namespace mirevo::render
