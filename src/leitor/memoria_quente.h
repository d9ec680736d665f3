#pragma once
// A spare reader waits long for its request, and then the decode allocates
// its buffers in a hurry. On a virtual machine the first touch of each page
// of memory costs a trip through the hypervisor, more than copying the page
// many times over, and a fresh process has touched nothing. So the spare
// touches, while it waits, the heap the decode will use, and the C library
// is told to keep it instead of giving it back.

#include <cstddef>

namespace mirevo {

// Memory a small exam's decode fits in: a 1024 x 1024 16-bit frame with its
// file window and the engine's own allocations, with room to spare.
inline constexpr std::size_t memoria_quente_padrao = 8u << 20;

// Touches `bytes` of heap and keeps them: allocations up to twice that come
// from the heap, which is never trimmed below it. Larger ones still get
// mappings of their own (in huge pages, with the reader's environment). Call
// it before the lock.
void aquecer_memoria(std::size_t bytes = memoria_quente_padrao);

} // namespace mirevo
