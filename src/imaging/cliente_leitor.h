#pragma once
// Runs mirevo_leitor as a child process for every read, so that a file that
// crashes, hangs or exhausts the DICOM library costs a message, not the
// viewer. The child gets only the file path and its output pipe: no other
// descriptor, an empty environment, a memory ceiling and a wall-clock limit.

#include "exame.h"
#include "protocolo_leitor.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace mirevo {

struct limites_leitor {
    std::chrono::milliseconds tempo;
    std::uint64_t memoria_bytes;  // RLIMIT_AS of the child
};

// Opening an exam may take this long: a large JPEG 2000 file decodes in a
// few seconds, and a corrupt one must not freeze the window for longer.
inline constexpr limites_leitor limites_carga{std::chrono::seconds(20), 2ull << 30};
// A preview click blocks the browser, so it gives up sooner.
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

class cliente_leitor {
public:
    explicit cliente_leitor(limites_leitor limites = limites_carga,
                            std::string executavel = caminho_leitor_padrao());

    // Reads and decodes the file at `caminho`. Throws erro_leitura with a
    // Portuguese text for every way the read can fail.
    exame_lido ler(const std::string& caminho) const;

    const std::string& executavel() const { return executavel_; }

private:
    limites_leitor limites_;
    std::string executavel_;
};

} // namespace mirevo
