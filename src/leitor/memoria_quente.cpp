#include "memoria_quente.h"

#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

namespace mirevo {

void aquecer_memoria(std::size_t bytes)
{
    // Both are hints: a C library that ignores them only leaves the decode
    // as slow as it was. The threshold is above `bytes`, so that the block
    // touched below comes from the heap too.
    // The decoders' threads share the one arena: each arena of its own
    // would reserve 64 MiB of the reader's limited address space.
    ::mallopt(M_ARENA_MAX, 1);
    ::mallopt(M_MMAP_THRESHOLD, int(2 * bytes));
    ::mallopt(M_TRIM_THRESHOLD, int(4 * bytes));
    auto* p = static_cast<volatile char*>(std::malloc(bytes));
    if (p == nullptr) return;
    const auto pagina = std::size_t(::sysconf(_SC_PAGESIZE));
    for (std::size_t i = 0; i < bytes; i += pagina) p[i] = 0;
    std::free(const_cast<char*>(p));
}

} // namespace mirevo
