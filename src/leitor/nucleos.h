#pragma once
// How many threads a decoder may spread one frame over.

namespace mirevo {

// The cores this process may run on, at most 8 (more would only add
// thread stacks and allocator arenas under the reader's memory limit).
// The first call counts them through /sys, so it must come before the
// lock; preparar_motor makes it.
unsigned nucleos_decodificacao();

} // namespace mirevo
