#include "paralelo.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

namespace mirevo {

void em_paralelo(int total, int minimo, const std::function<void(int, int)>& parte)
{
    if (total <= 0) return;
    const int nucleos = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    const int pedacos = std::clamp(total / std::max(minimo, 1), 1, nucleos);
    auto limite = [&](int k) { return int(std::int64_t(total) * k / pedacos); };
    // A failure in a helper thread (say, out of memory) reaches the caller.
    std::vector<std::exception_ptr> falhas(pedacos);
    {
        std::vector<std::jthread> outros;
        outros.reserve(pedacos - 1);
        for (int k = 1; k < pedacos; ++k)
            outros.emplace_back([&, k] {
                try {
                    parte(limite(k), limite(k + 1));
                } catch (...) {
                    falhas[k] = std::current_exception();
                }
            });
        try {
            parte(0, limite(1));
        } catch (...) {
            falhas[0] = std::current_exception();
        }
    }
    for (const auto& falha : falhas)
        if (falha) std::rethrow_exception(falha);
}

} // namespace mirevo
