#pragma once
// Timing helpers shared by the companion's measurements.

#include "cliente_leitor.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace mirevo::render {

using relogio = std::chrono::steady_clock;

inline double mediana(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

inline double ms_desde(relogio::time_point inicio)
{
    return std::chrono::duration<double, std::milli>(relogio::now() - inicio).count();
}

// The spare reader gets ready outside the timed part, as between a user's
// clicks: far longer than the reader takes to load its engine.
inline void esperar_reserva(const mirevo::cliente_leitor& cliente)
{
    cliente.preparar();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

} // namespace mirevo::render
