#pragma once
// Splits a range of independent work items between the machine's cores.

#include <functional>

namespace mirevo {

// Calls parte(inicio, fim) on consecutive pieces covering [0, total), each at
// least `minimo` items long, spread over the cores; returns when all are done.
void em_paralelo(int total, int minimo, const std::function<void(int inicio, int fim)>& parte);

} // namespace mirevo
