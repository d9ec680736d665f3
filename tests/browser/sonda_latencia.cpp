#include "sonda_latencia.h"

#include <algorithm>

namespace apoio_leitura {

sonda_latencia::sonda_latencia()
{
    relogio.setTimerType(Qt::PreciseTimer);
    connect(&relogio, &QTimer::timeout, this, [this] {
        const auto postada = std::chrono::steady_clock::now();
        QMetaObject::invokeMethod(
            this, [this, postada] { maior = std::max(maior, std::chrono::steady_clock::now() - postada); },
            Qt::QueuedConnection);
    });
    relogio.start(5);
}

std::chrono::milliseconds sonda_latencia::maximo() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(maior);
}

} // namespace apoio_leitura
