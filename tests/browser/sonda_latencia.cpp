/*
 * Keeps in maior the worst delay of the event loop, taken on each timer tick from the tick's own
 * lateness and from a call queued behind the waiting events.
 */
#include "sonda_latencia.h"

#include <algorithm>

namespace apoio_leitura {

sonda_latencia::sonda_latencia()
{
    relogio.setTimerType(Qt::PreciseTimer);
    connect(&relogio, &QTimer::timeout, this, [this] {
        // Ticks 12 ms apart count as 7 ms late; the first has no predecessor to compare with.
        const auto postada = std::chrono::steady_clock::now();
        // A loop held up inside one event delays the tick itself.
        if (ultimo_tique)
            maior = std::max(maior, postada - *ultimo_tique - intervalo);
        ultimo_tique = postada;
        QMetaObject::invokeMethod(
            this, [this, postada] { maior = std::max(maior, std::chrono::steady_clock::now() - postada); },
            Qt::QueuedConnection);
    });
    relogio.start(intervalo);
}

std::chrono::milliseconds sonda_latencia::maximo() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(maior);
}

} // namespace apoio_leitura
