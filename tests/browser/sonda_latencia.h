#pragma once
// How long the window's event loop leaves posted work waiting: every few
// milliseconds the probe posts a call stamped with the time and keeps the
// largest delay it sees, of that call or of the timer's tick itself. A window that blocks on a read shows the whole read
// here; one that stays responsive shows a few milliseconds.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

namespace apoio_leitura {

class sonda_latencia : public QObject {
public:
    // Measures from construction on, while the event loop runs.
    sonda_latencia();
    std::chrono::milliseconds maximo() const;

private:
    static constexpr std::chrono::milliseconds intervalo{5};
    QTimer relogio;
    std::optional<std::chrono::steady_clock::time_point> ultimo_tique;
    std::chrono::steady_clock::duration maior{};
};

} // namespace apoio_leitura
