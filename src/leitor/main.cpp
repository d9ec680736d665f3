// mirevo_leitor ARQUIVO: decodes one DICOM file in a process of its own and
// writes the answer on standard output in the reader protocol. Whatever
// happens inside, the viewer receives an exam or an error text.
#include "decodificador.h"
#include "protocolo_leitor.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "uso: mirevo_leitor ARQUIVO\n";
        return 2;
    }
    try {
        const mirevo::exame_lido exame = mirevo::decodificar_arquivo(argv[1]);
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
