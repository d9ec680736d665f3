#pragma once
// One mirevo_leitor process started with no arguments: it gets ready, then
// waits on its standard input for one request. The viewer keeps one started
// ahead of need, so a read does not pay for the reader's start.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace mirevo {

struct limites_filho {
    std::uint64_t memoria_bytes;   // RLIMIT_AS, unless built with sanitizers
    std::uint64_t arquivo_bytes;   // RLIMIT_FSIZE: the shared memory is a file
    bool limitar_memoria;
};

class filho_leitor {
public:
    // The child gets fd 0 (requests), 1 (answer), 2 (/dev/null) and 3 (a
    // sealable memfd for the samples) and nothing else, `ambiente` as its
    // only variable, the limits, no core dump and no new privileges.
    // Throws erro_leitura if it cannot be started.
    filho_leitor(const std::string& executavel, const char* ambiente, const limites_filho& limites);
    // Kills and reaps the child if it still runs.
    ~filho_leitor();
    filho_leitor(const filho_leitor&) = delete;
    filho_leitor& operator=(const filho_leitor&) = delete;

    pid_t pid() const { return pid_; }
    int resposta() const { return resposta_; }
    int memoria() const { return memoria_; }

    // False once the child has ended (it is reaped then).
    bool vivo();
    // Writes the whole request in one go; false if the child is gone.
    bool enviar(std::string_view pedido);
    // True while bytes of the request lie unread in the pipe: the child died
    // before it took the request, so the file had no part in its end.
    bool pedido_pendente() const;
    // The wait status once the child has ended, or none at the deadline.
    std::optional<int> esperar(std::chrono::steady_clock::time_point prazo);
    // Kills the child if it still runs, without waiting for its end.
    void matar();
    // Kills the child if needed and reaps it; its wait status.
    std::optional<int> encerrar();

private:
    pid_t pid_ = -1;
    int pedido_ = -1;
    int resposta_ = -1;
    int memoria_ = -1;
    std::optional<int> status_;
};

} // namespace mirevo
