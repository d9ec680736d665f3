// mirevo_leitor: decodes one frame of one DICOM file in a process of its
// own and answers in the reader protocol. Whatever happens inside, the
// viewer receives an exam or an error text.
//
// Started by the viewer with no arguments, it loads its engine ahead of need
// and then waits on standard input for the request. `mirevo_leitor ARQUIVO`
// reads frame 0 of ARQUIVO at once, for use by hand.
#include "charset.h"
#include "decodificador.h"
#include "servico.h"
#include "trava.h"

#include <cstring>
#include <exception>
#include <iostream>

namespace {

// Loads what the engine needs from the file system, while it is reachable.
void preparar_motor()
{
    mirevo::abrir_conversores();
}

mirevo::exame_lido ler(const mirevo::pedido_leitura& pedido)
{
    std::ifstream arquivo = mirevo::abrir_arquivo_dicom(pedido.caminho);
    try {
        mirevo::travar_processo();
    } catch (const std::exception&) {
        throw mirevo::erro_leitura("não foi possível isolar o leitor de DICOM do sistema");
    }
    mirevo::exame_lido exame = mirevo::decodificar(arquivo);
    // The engine decodes every frame: keep the one asked for.
    mirevo::matriz_pixels& px = exame.pixels;
    if (pedido.quadro >= px.quadros) throw mirevo::erro_leitura("o quadro pedido não existe");
    const std::size_t bytes = px.total_amostras() * mirevo::bytes_por_amostra(px.tipo);
    if (px.quadros > 1) {
        const std::byte* inicio = std::as_const(px.dados).data() + bytes * pedido.quadro;
        px.dados = std::vector<std::byte>(inicio, inicio + bytes);
    }
    px.quadro = pedido.quadro;
    return exame;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::cerr << "uso: mirevo_leitor [ARQUIVO]\n";
        return 2;
    }
    // By hand everything goes to standard output, whatever fd 3 may be.
    const bool a_mao = argc == 2;
    const mirevo::saida_leitor saida = a_mao ? mirevo::saida_leitor{} : mirevo::saida_herdada();
    preparar_motor();
    mirevo::responder(saida, [&] {
        return ler(a_mao ? mirevo::pedido_leitura{0, argv[1]} : mirevo::receber_pedido(0));
    });
    return 0;
}
