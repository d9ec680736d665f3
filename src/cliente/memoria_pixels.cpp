#include "memoria_pixels.h"

#include "protocolo_leitor.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirevo {

namespace {

constexpr std::size_t pagina_grande = 2u << 20;
// Below this a few hundred small pages cost less than zeroing a huge one.
constexpr std::size_t bytes_para_copiar = 4 * pagina_grande;

// A large exam is copied, not mapped: the kernel copies it into huge pages in a
// few milliseconds, while the memfd's small pages, mapped here, cost a
// trip through the hypervisor on the first touch of each (thousands for
// one CT), and every render touches them all again.
bytes_pixels copiar_para_paginas_grandes(int fd, std::size_t bytes)
{
    const std::size_t reservado = bytes + pagina_grande;
    void* p = ::mmap(nullptr, reservado, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw erro_resposta("resposta inválida do leitor de DICOM (memória dos pixels)");
    std::shared_ptr<std::byte> regiao(static_cast<std::byte*>(p),
                                      [reservado](std::byte* q) { ::munmap(q, reservado); });
    auto* inicio = reinterpret_cast<std::byte*>(
        (reinterpret_cast<std::uintptr_t>(p) + pagina_grande - 1) & ~std::uintptr_t(pagina_grande - 1));
    // A hint: without huge pages the copy is still right, only slower.
    ::madvise(inicio, bytes, MADV_HUGEPAGE);
    for (std::size_t lidos = 0; lidos < bytes;) {
        const ssize_t n = ::pread(fd, inicio + lidos, bytes - lidos, off_t(lidos));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw erro_resposta("resposta inválida do leitor de DICOM (memória dos pixels)");
        lidos += std::size_t(n);
    }
    ::mprotect(p, reservado, PROT_READ);
    return bytes_pixels::emprestados(std::shared_ptr<const std::byte>(regiao, inicio), bytes);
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
    if (bytes >= bytes_para_copiar) return copiar_para_paginas_grandes(fd, std::size_t(bytes));
    void* p = ::mmap(nullptr, std::size_t(bytes), PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (p == MAP_FAILED) throw erro_resposta("resposta inválida do leitor de DICOM (memória dos pixels)");
    const auto tamanho = std::size_t(bytes);
    std::shared_ptr<const std::byte> dados(static_cast<const std::byte*>(p),
                                           [tamanho](const std::byte* q) { ::munmap(const_cast<std::byte*>(q), tamanho); });
    return bytes_pixels::emprestados(std::move(dados), tamanho);
}

} // namespace mirevo
