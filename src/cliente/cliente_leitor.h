#pragma once
// Runs every read in a mirevo_leitor child process, so that a file that
// crashes, hangs or exhausts the DICOM library costs a message, not the
// viewer. One reader is kept started ahead of need (it loads its engine,
// then waits for a request), so a read does not pay for its start. The
// child gets no other descriptor than its pipes and the memory for the
// samples, one environment variable, resource limits and a wall-clock limit
// that counts from the request.

#include "exame.h"
#include "protocolo_leitor.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirevo {

struct limites_leitor {
    std::chrono::milliseconds tempo;
    std::uint64_t memoria_bytes;  // RLIMIT_AS of the child
};

// Opening an exam may take this long: a large JPEG 2000 file decodes in a
// few seconds, and a corrupt one must not freeze the window for longer.
inline constexpr limites_leitor limites_carga{std::chrono::seconds(20), 2ull << 30};
// A preview is a glance at a file the user may click past: a stuck one gives
// up sooner.
inline constexpr limites_leitor limites_preview{std::chrono::seconds(5), 2ull << 30};

// Sanitizer runtimes reserve terabytes of address space when they start, so
// a child built with them cannot run under RLIMIT_AS: such builds leave the
// child's address space unlimited and keep only the wall-clock limit.
#if defined(MIREVO_SANITIZADORES)
inline constexpr bool limita_memoria_do_filho = false;
#else
inline constexpr bool limita_memoria_do_filho = true;
#endif

// The whole environment of the child.
inline constexpr const char* ambiente_leitor = "GLIBC_TUNABLES=glibc.malloc.hugetlb=1";

// mirevo_leitor beside the running executable (build tree), or in
// ../libexec/mirevo/ relative to it (installed tree).
std::string caminho_leitor_padrao();

// Lets one thread stop a read that another thread is waiting for. Share it
// by reference; it stays cancelled for good, so use a new one per request.
class cancelamento {
public:
    cancelamento();
    ~cancelamento();
    cancelamento(const cancelamento&) = delete;
    cancelamento& operator=(const cancelamento&) = delete;

    // Thread-safe and idempotent: wakes every read using this token at once.
    void cancelar() noexcept;
    bool cancelado() const noexcept { return cancelado_.load(std::memory_order_acquire); }
    // Readable once cancelled, for poll().
    int descritor() const noexcept { return evento_; }

private:
    std::atomic<bool> cancelado_{false};
    int evento_;
};

// A read stopped by its cancelamento; not meant for the user.
struct erro_cancelado : erro_leitura {
    using erro_leitura::erro_leitura;
};

class cliente_leitor {
public:
    explicit cliente_leitor(limites_leitor limites = limites_carga,
                            std::string executavel = caminho_leitor_padrao());
    // Kills and reaps the spare reader.
    ~cliente_leitor();
    cliente_leitor(cliente_leitor&&) noexcept;
    cliente_leitor& operator=(cliente_leitor&&) noexcept;

    // Reads the file at `caminho` and decodes frame `quadro` (0-based) of
    // it. Thread-safe. Throws erro_leitura with a Portuguese text for every
    // way the read can fail, erro_cancelado once `cancelar` is cancelled.
    exame_lido ler(const std::string& caminho, std::uint32_t quadro = 0,
                   const cancelamento* cancelar = nullptr) const;
    // Frames `primeiro` to `primeiro + quantos - 1` (1 to max_quadros_pedido
    // of them) with one reader, in order: a film played for the first time
    // pays for one reader per batch, not per frame. Throws as ler() when the
    // first frame fails; a later one that fails ends the batch early.
    std::vector<exame_lido> ler_quadros(const std::string& caminho, std::uint32_t primeiro, std::uint32_t quantos,
                                        const cancelamento* cancelar = nullptr) const;

    // The data elements of the file at `caminho`, no pixel decoded: its own
    // reader, as for a frame. Throws as ler().
    conjunto_exame ler_cabecalho(const std::string& caminho, const cancelamento* cancelar = nullptr) const;
    // The data elements of 1 to max_cabecalhos_pedido files with one reader,
    // which opens them all before it locks itself: beside each path, its
    // elements or none when it failed (not DICOM, damaged, unreadable). A
    // file that takes that reader over could answer for the others of its
    // batch, never reach anything else; their pixels are never read this
    // way. Throws erro_leitura when the reader gives no usable answer at all,
    // erro_cancelado once `cancelar` is cancelled.
    std::vector<std::optional<conjunto_exame>> ler_cabecalhos(const std::vector<std::string>& caminhos,
                                                              const cancelamento* cancelar = nullptr) const;

    // Starts the spare reader now instead of at the first read.
    void preparar() const;
    // The same, started away from the caller's thread; a failure is left
    // for the first read to meet and report.
    void preparar_em_segundo_plano() const;

    const std::string& executavel() const { return executavel_; }

private:
    class reserva;

    std::vector<exame_lido> ler_lote(const pedido_leitura& pedido, const cancelamento* cancelar) const;

    limites_leitor limites_;
    std::string executavel_;
    std::unique_ptr<reserva> reserva_;
};

} // namespace mirevo
