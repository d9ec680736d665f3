// mirevo_leitor: decodes one frame of one DICOM file in a process of its
// own and answers in the reader protocol. Whatever happens inside, the
// viewer receives an exam or an error text.
//
// Started by the viewer with no arguments, it loads its engine ahead of need
// and then waits on standard input for the request. `mirevo_leitor ARQUIVO`
// reads frame 0 of ARQUIVO at once, for use by hand. A request for frame
// quadro_dicomdir lists the images the DICOMDIR it names refers to.
#include "decodificador.h"
#include "dicomdir.h"
#include "memoria_quente.h"
#include "servico.h"
#include "trava.h"

#include <exception>
#include <iostream>

namespace {

const char* const sem_isolamento = "não foi possível isolar o leitor de DICOM do sistema";

mirevo::trava_preparada preparar_trava()
{
    try {
        return mirevo::trava_preparada();
    } catch (const std::exception&) {
        throw mirevo::erro_leitura(sem_isolamento);
    }
}

mirevo::resposta_pedido ler(const mirevo::pedido_leitura& pedido, const mirevo::trava_preparada& trava)
{
    mirevo::arquivo_dicom arquivo = mirevo::abrir_arquivo_dicom(pedido.caminho);
    try {
        mirevo::travar_processo(trava);
    } catch (const std::exception&) {
        throw mirevo::erro_leitura(sem_isolamento);
    }
    if (pedido.quadro == mirevo::quadro_dicomdir) return mirevo::listar_dicomdir(arquivo);
    return mirevo::decodificar(arquivo, pedido.quadro);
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
    mirevo::responder(saida, [&] {
        // Everything the engine loads from disk is loaded now, while the
        // file system is still reachable, and before the request arrives.
        mirevo::preparar_motor();
        mirevo::aquecer_memoria();
        const mirevo::trava_preparada trava = preparar_trava();
        return ler(a_mao ? mirevo::pedido_leitura{0, argv[1]} : mirevo::receber_pedido(0), trava);
    });
    return 0;
}
