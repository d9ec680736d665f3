#include "arquivo_dicom.h"

#include "erro_leitura.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace mirevo {

arquivo_dicom::arquivo_dicom(const std::string& caminho)
{
    const char* const nao_comum = "o arquivo não existe ou não é um arquivo comum";
    const auto recusar_abertura = [&] {
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) throw erro_leitura(nao_comum);
        throw erro_leitura("não foi possível abrir o arquivo");
    };
    // The type is known before the open: opening a device runs its driver,
    // and a FIFO's open waits for a writer. Only a regular file gets one.
    struct stat pelo_nome {};
    if (::stat(caminho.c_str(), &pelo_nome) != 0) recusar_abertura();
    if (!S_ISREG(pelo_nome.st_mode)) throw erro_leitura(nao_comum);
    // The name may be swapped in between: O_NONBLOCK and O_NOCTTY keep that
    // open from blocking or taking a terminal, and only the same file is kept.
    fd_ = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) recusar_abertura();
    struct stat aberto {};
    if (::fstat(fd_, &aberto) != 0 || aberto.st_dev != pelo_nome.st_dev || aberto.st_ino != pelo_nome.st_ino) {
        ::close(fd_);
        fd_ = -1;
        throw erro_leitura(nao_comum);
    }
    tamanho_ = static_cast<std::uint64_t>(aberto.st_size);
}

arquivo_dicom arquivo_dicom::adotar(int fd)
{
    arquivo_dicom a;
    a.fd_ = fd;
    a.verificar();
    return a;
}

void arquivo_dicom::verificar()
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw erro_leitura("o arquivo não existe ou não é um arquivo comum");
    }
    tamanho_ = static_cast<std::uint64_t>(st.st_size);
}

arquivo_dicom::~arquivo_dicom()
{
    if (fd_ >= 0) ::close(fd_);
}

arquivo_dicom::arquivo_dicom(arquivo_dicom&& outro) noexcept
    : fd_(std::exchange(outro.fd_, -1)), tamanho_(outro.tamanho_) {}

arquivo_dicom& arquivo_dicom::operator=(arquivo_dicom&& outro) noexcept
{
    if (this != &outro) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(outro.fd_, -1);
        tamanho_ = outro.tamanho_;
    }
    return *this;
}

} // namespace mirevo
