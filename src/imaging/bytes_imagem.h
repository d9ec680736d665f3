#pragma once
// The size check every picture buffer goes through before it is allocated.

#include <cstddef>

namespace mirevo {

// Size in bytes of a w x h x c picture; throws erro_exibicao when too large.
std::size_t bytes_imagem(int largura, int altura, int canais);

} // namespace mirevo
