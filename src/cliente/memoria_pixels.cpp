#include "memoria_pixels.h"

#include "protocolo_leitor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace mirevo {

bytes_pixels mapear_pixels(int fd, std::uint64_t bytes, const std::function<void()>& encerrar_leitor)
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
    // Populating now costs one walk over the pages instead of a fault per
    // page when the samples are first read.
    void* p = ::mmap(nullptr, std::size_t(bytes), PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (p == MAP_FAILED) throw erro_resposta("resposta inválida do leitor de DICOM (memória dos pixels)");
    const auto tamanho = std::size_t(bytes);
    std::shared_ptr<const std::byte> dados(static_cast<const std::byte*>(p),
                                           [tamanho](const std::byte* q) { ::munmap(const_cast<std::byte*>(q), tamanho); });
    return bytes_pixels::emprestados(std::move(dados), tamanho);
}

} // namespace mirevo
