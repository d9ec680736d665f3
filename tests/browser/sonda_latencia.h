#pragma once
// How long the window's event loop leaves posted work waiting: every few
// milliseconds the probe posts a call stamped with the time and keeps the
// largest delay it sees. A window that blocks on a read shows the whole read
// here; one that stays responsive shows a few milliseconds.

#include <QObject>
#include <QTimer>

#include <chrono>

namespace apoio_leitura {

class sonda_latencia : public QObject {
public:
    // Measures from construction on, while the event loop runs.
    sonda_latencia();
    std::chrono::milliseconds maximo() const;

private:
    QTimer relogio;
    std::chrono::steady_clock::duration maior{};
};

} // namespace apoio_leitura
