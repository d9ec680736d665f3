// mirevo_leitor: decodes one frame of one DICOM file in a process of its
// own and answers in the reader protocol. Whatever happens inside, the
// viewer receives an exam or an error text.
//
// Started by the viewer with no arguments, it loads its engine ahead of need
// and then waits on standard input for the request. `mirevo_leitor ARQUIVO`
// reads frame 0 of ARQUIVO at once, for use by hand. A request for several
// frames gets one answer per frame. A request for frame quadro_dicomdir
// lists the records of the DICOMDIR it names; one for quadro_cabecalho
// sends the data elements alone of each file it names.
#include "decodificador.h"
#include "dicomdir.h"
#include "memoria_quente.h"
#include "servico.h"
#include "trava.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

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

// The file of a request, opened and then locked in: from here on the reader
// reads nothing else.
mirevo::arquivo_dicom abrir_e_travar(const std::string& caminho, const mirevo::trava_preparada& trava)
{
    mirevo::arquivo_dicom arquivo = mirevo::abrir_arquivo_dicom(caminho);
    try {
        mirevo::travar_processo(trava);
    } catch (const std::exception&) {
        throw mirevo::erro_leitura(sem_isolamento);
    }
    return arquivo;
}

// The headers of a request's files: each opened before the lock (a file
// that cannot be opened answers its own error), then parsed one by one,
// each answer on its own.
void responder_cabecalhos(const mirevo::saida_leitor& saida, const mirevo::pedido_leitura& pedido,
                          const mirevo::trava_preparada& trava)
{
    std::vector<std::string> caminhos{pedido.caminho};
    caminhos.insert(caminhos.end(), pedido.outros_caminhos.begin(), pedido.outros_caminhos.end());
    std::vector<std::optional<mirevo::arquivo_dicom>> arquivos;
    std::vector<std::exception_ptr> falhas;
    for (const std::string& caminho : caminhos) {
        try {
            arquivos.emplace_back(mirevo::abrir_arquivo_dicom(caminho));
            falhas.emplace_back();
        } catch (...) {
            arquivos.emplace_back();
            falhas.push_back(std::current_exception());
        }
    }
    bool travado = true;
    try {
        mirevo::travar_processo(trava);
    } catch (const std::exception&) {
        travado = false;
    }
    for (std::size_t i = 0; i < caminhos.size(); ++i)
        mirevo::responder(saida, [&]() -> mirevo::resposta_pedido {
            if (!travado) throw mirevo::erro_leitura(sem_isolamento);
            if (falhas[i]) std::rethrow_exception(falhas[i]);
            return mirevo::ler_cabecalho(*arquivos[i]);
        });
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
    mirevo::saida_leitor saida = a_mao ? mirevo::saida_leitor{} : mirevo::saida_herdada();
    mirevo::pedido_leitura pedido;
    std::optional<mirevo::arquivo_dicom> arquivo;
    bool lido = mirevo::responder(saida, [&]() -> mirevo::resposta_pedido {
        // Everything the engine loads from disk is loaded now, while the
        // file system is still reachable, and before the request arrives.
        mirevo::preparar_motor();
        mirevo::aquecer_memoria();
        const mirevo::trava_preparada trava = preparar_trava();
        pedido = a_mao ? mirevo::pedido_leitura{0, argv[1]} : mirevo::receber_pedido(0);
        if (pedido.quadro == mirevo::quadro_cabecalho) {
            responder_cabecalhos(saida, pedido, trava);
            // Every answer is written; none is left for the batch below.
            std::exit(0);
        }
        // The frames of a batch all travel inline, on the one pipe the
        // viewer reads them from in order (the answer is written after this
        // returns).
        if (pedido.quantos > 1) saida.pixels = -1;
        arquivo = abrir_e_travar(pedido.caminho, trava);
        if (pedido.quadro == mirevo::quadro_dicomdir) return mirevo::listar_dicomdir(*arquivo);
        return mirevo::decodificar(*arquivo, pedido.quadro);
    });
    // The rest of a batch, each frame parsed afresh from the open file, until
    // the first that fails.
    for (std::uint32_t i = 1; lido && i < pedido.quantos; ++i)
        lido = mirevo::responder(saida, [&] { return mirevo::decodificar(*arquivo, pedido.quadro + i); });
    return 0;
}
