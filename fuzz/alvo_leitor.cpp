// The reader's parse and decode of arbitrary bytes, in-process with DCMTK
// and OpenJPEG, through the same file reader the real process uses (a
// memfd stands for the file). Every frame the file declares, up to a few,
// is asked for. Anything but an exam or erro_leitura (a crash, a sanitizer
// report, an exception of another kind) is a finding.
#include "decodificador.h"
#include "erro_leitura.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

bool decodificar_quadro(int fd, std::uint32_t quadro, std::uint32_t& quadros)
{
    try {
        mirevo::arquivo_dicom arquivo = mirevo::arquivo_dicom::adotar(::dup(fd));
        const mirevo::exame_lido exame = mirevo::decodificar(arquivo, quadro);
        const auto& px = exame.pixels;
        if (px.dados.size() != px.total_amostras() * mirevo::bytes_por_amostra(px.tipo) || px.quadro >= px.quadros)
            __builtin_trap();
        quadros = px.quadros;
        return true;
    } catch (const mirevo::erro_leitura&) {
    } catch (const std::bad_alloc&) {
        // The reader answers this one with its own text too.
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    mirevo::preparar_motor();
    const int fd = ::memfd_create("alvo_leitor", MFD_CLOEXEC);
    if (fd < 0) __builtin_trap();
    for (std::size_t escritos = 0; escritos < tamanho;) {
        const ssize_t n = ::write(fd, dados + escritos, tamanho - escritos);
        if (n <= 0) __builtin_trap();
        escritos += static_cast<std::size_t>(n);
    }
    std::uint32_t quadros = 1;
    if (decodificar_quadro(fd, 0, quadros))
        for (std::uint32_t q = 1; q < quadros && q < 4; ++q) decodificar_quadro(fd, q, quadros);
    ::close(fd);
    return 0;
}
