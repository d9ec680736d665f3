#include "memoria_pixels.h"

#include "paralelo.h"
#include "protocolo_leitor.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <malloc.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirevo {

namespace {

constexpr std::size_t pagina_grande = 2u << 20;
// Below this, zeroing a huge page costs more than the heap's pages do.
constexpr std::size_t bytes_para_paginas_grandes = 4 * pagina_grande;

const char* const texto_memoria = "resposta inválida do leitor de DICOM (memória dos pixels)";

struct destino {
    std::shared_ptr<std::byte> regiao;
    std::byte* inicio;
};

// The huge pages of the last large exam let go, kept for the next one: they
// are already there, zeroed and touched, which for a CT is much of what a
// fresh region costs. One region is kept, the latest, so at most one exam's
// worth of memory waits unused.
class regiao_guardada {
public:
    static regiao_guardada& unica()
    {
        // Never destroyed: an exam may be let go while the program ends.
        static auto* r = new regiao_guardada;
        return *r;
    }

    // The kept region if it holds `bytes` without being more than twice
    // that; otherwise none, and the kept one stays.
    std::pair<void*, std::size_t> tomar(std::size_t bytes)
    {
        std::lock_guard trava(mutex_);
        if (!p_ || tamanho_ < bytes || tamanho_ / 2 > bytes) return {nullptr, 0};
        return {std::exchange(p_, nullptr), std::exchange(tamanho_, 0)};
    }

    void devolver(void* p, std::size_t tamanho)
    {
        std::lock_guard trava(mutex_);
        if (p_) ::munmap(p_, tamanho_);
        p_ = p;
        tamanho_ = tamanho;
    }

private:
    std::mutex mutex_;
    void* p_ = nullptr;
    std::size_t tamanho_ = 0;
};

// Where the samples are copied to. Not mapped from the memfd: its pages are
// new to this process, and on a virtual machine the first touch of each
// costs a trip through the hypervisor (thousands for one CT), while the
// kernel's copy is a few milliseconds. A large exam gets huge pages of its
// own; a small one goes to the heap, whose pages an earlier exam has
// usually touched already.
destino reservar(std::size_t bytes)
{
    if (bytes < bytes_para_paginas_grandes) {
        // The C library would give back to the system the heap an exam
        // freed, and the next exam would touch new pages again; it is kept,
        // up to a few exams' worth. A hint: ignored, only speed is lost.
        static std::once_flag manter_heap;
        std::call_once(manter_heap, [] {
            ::mallopt(M_MMAP_THRESHOLD, int(bytes_para_paginas_grandes));
            ::mallopt(M_TRIM_THRESHOLD, int(8 * bytes_para_paginas_grandes));
        });
        std::shared_ptr<std::byte> regiao(new std::byte[bytes], std::default_delete<std::byte[]>());
        return {regiao, regiao.get()};
    }
    const auto guardada = regiao_guardada::unica().tomar(bytes + pagina_grande);
    void* p = guardada.first;
    std::size_t reservado = guardada.second;
    if (!p) {
        reservado = bytes + pagina_grande;
        p = ::mmap(nullptr, reservado, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw erro_resposta(texto_memoria);
    }
    std::shared_ptr<std::byte> regiao(static_cast<std::byte*>(p), [reservado](std::byte* q) {
        regiao_guardada::unica().devolver(q, reservado);
    });
    auto* inicio = reinterpret_cast<std::byte*>(
        (reinterpret_cast<std::uintptr_t>(p) + pagina_grande - 1) & ~std::uintptr_t(pagina_grande - 1));
    // A hint: without huge pages the copy is still right, only slower.
    ::madvise(inicio, bytes, MADV_HUGEPAGE);
    return {regiao, inicio};
}

void ler_trecho(int fd, std::byte* destino, std::size_t inicio, std::size_t fim)
{
    for (std::size_t lidos = inicio; lidos < fim;) {
        const ssize_t n = ::pread(fd, destino + lidos, fim - lidos, off_t(lidos));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw erro_resposta(texto_memoria);
        lidos += std::size_t(n);
    }
}

bytes_pixels copiar(int fd, std::size_t bytes)
{
    const destino d = reservar(bytes);
    // A large exam is copied on every core: the kernel's copy into new huge
    // pages, which it zeroes first, is bound by one core's speed.
    constexpr std::size_t trecho = pagina_grande;
    em_paralelo(int((bytes + trecho - 1) / trecho), 2, [&](int primeiro, int ultimo) {
        ler_trecho(fd, d.inicio, std::size_t(primeiro) * trecho, std::min(bytes, std::size_t(ultimo) * trecho));
    });
    return bytes_pixels::emprestados(std::shared_ptr<const std::byte>(d.regiao, d.inicio), bytes);
}

} // namespace

bytes_pixels receber_pixels(int fd, std::uint64_t bytes, const std::function<void()>& encerrar_leitor)
{
    // Sealed first, measured after: the size cannot change in between.
    constexpr int selos = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;
    bool lacrado = ::fcntl(fd, F_ADD_SEALS, selos) == 0;
    if (!lacrado && errno == EBUSY) {
        encerrar_leitor();
        lacrado = ::fcntl(fd, F_ADD_SEALS, selos) == 0;
    }
    if (!lacrado) throw erro_resposta("resposta inválida do leitor de DICOM (memória dos pixels não lacrada)");
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 || std::uint64_t(info.st_size) != bytes)
        throw erro_resposta("resposta inválida do leitor de DICOM (tamanho da memória dos pixels)");
    if (bytes == 0) return {};
    return copiar(fd, std::size_t(bytes));
}

} // namespace mirevo
