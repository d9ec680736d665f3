// mirevo_leitor ARQUIVO: decodes one DICOM file in a process of its own and
// writes the answer on standard output in the reader protocol. Whatever
// happens inside, the viewer receives an exam or an error text.
#include "decodificador.h"
#include "protocolo_leitor.h"
#include "trava.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "uso: mirevo_leitor ARQUIVO\n";
        return 2;
    }
    try {
        // Everything the engine loads from disk is loaded now, while the
        // file system is still reachable.
        mirevo::preparar_motor();
        mirevo::arquivo_dicom arquivo = mirevo::abrir_arquivo_dicom(argv[1]);
        try {
            mirevo::travar_processo();
        } catch (const std::exception&) {
            throw mirevo::erro_leitura("não foi possível isolar o leitor de DICOM do sistema");
        }
        const mirevo::exame_lido exame = mirevo::decodificar(arquivo, 0);
        mirevo::escrever_exame(1, exame);
    } catch (const std::bad_alloc&) {
        mirevo::escrever_erro(1, "memória insuficiente para ler o arquivo");
    } catch (const std::exception& e) {
        mirevo::escrever_erro(1, e.what());
    } catch (...) {
        mirevo::escrever_erro(1, "falha desconhecida ao ler o arquivo");
    }
    return 0;
}
