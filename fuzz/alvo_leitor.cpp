// The reader's parse and decode of arbitrary bytes, in-process with GDCM.
// Anything but an exam or erro_leitura (a crash, a sanitizer report, an
// exception of another kind) is a finding.
#include "decodificador.h"
#include "protocolo_leitor.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    std::istringstream entrada(std::string(reinterpret_cast<const char*>(dados), tamanho));
    try {
        const mirevo::exame_lido exame = mirevo::decodificar(entrada);
        const auto& px = exame.pixels;
        if (px.dados.size() != px.total_amostras() * mirevo::bytes_por_amostra(px.tipo)) __builtin_trap();
    } catch (const mirevo::erro_leitura&) {
    } catch (const std::bad_alloc&) {
        // The reader answers this one with its own text too.
    }
    return 0;
}
