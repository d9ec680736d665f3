// The viewer's parser of the reader's answer, and the reader's parser of the
// viewer's request, over arbitrary bytes. The answer's parser runs in the
// viewer's process: both must refuse garbage with erro_leitura, never crash,
// and never allocate more than the bytes they were given justify.
#include "protocolo_leitor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    mirevo::fonte_memoria fonte(dados, tamanho);
    try {
        const mirevo::resposta_leitor resposta = mirevo::interpretar_resposta(fonte);
        const auto& px = resposta.exame.pixels;
        if (resposta.bytes_pixels != px.total_amostras() * mirevo::bytes_por_amostra(px.tipo)) __builtin_trap();
        const std::uint64_t recebidos = resposta.via == mirevo::via_pixels::resposta ? resposta.bytes_pixels : 0;
        if (px.dados.size() != recebidos || px.quadro >= px.quadros) __builtin_trap();
    } catch (const mirevo::erro_leitura&) {
    }
    mirevo::fonte_memoria fonte_pedido(dados, tamanho);
    try {
        const mirevo::pedido_leitura pedido = mirevo::interpretar_pedido(fonte_pedido);
        if (pedido.caminho.empty() || pedido.caminho.size() > mirevo::max_caminho_pedido) __builtin_trap();
    } catch (const mirevo::erro_leitura&) {
    }
    return 0;
}
