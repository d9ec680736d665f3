/*
 * Counts the cores once, clamped to 1 to 8, and remembers the result.
 */
#include "nucleos.h"

#include <algorithm>
#include <thread>

namespace mirevo {

unsigned nucleos_decodificacao()
{
    static const unsigned nucleos = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    return nucleos;
}

} // namespace mirevo
