// The viewer's parser of the reader's answer, over arbitrary bytes. It runs
// in the viewer's process: it must refuse garbage with erro_leitura, never
// crash, and never allocate more than the bytes it was given justify.
#include "protocolo_leitor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    mirevo::fonte_memoria fonte(dados, tamanho);
    try {
        const mirevo::exame_lido exame = mirevo::interpretar_resposta(fonte);
        const auto& px = exame.pixels;
        if (px.dados.size() != px.total_amostras() * mirevo::bytes_por_amostra(px.tipo)) __builtin_trap();
    } catch (const mirevo::erro_leitura&) {
    }
    return 0;
}
