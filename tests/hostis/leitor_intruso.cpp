// A reader that locks itself exactly as mirevo_leitor does and then tries
// one forbidden thing, named by the base name of its argument. If the lock
// lets the attempt through, it answers with an exam, which the test refuses.
#include "protocolo_leitor.h"
#include "trava.h"

#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void tentar(const std::string& intento, const char* caminho)
{
    if (intento == "abre_arquivo") ::open("/etc/hostname", O_RDONLY);
    else if (intento == "abre_de_novo") ::open(caminho, O_RDONLY);
    else if (intento == "cria_arquivo") ::open("/tmp/mirevo_intruso", O_WRONLY | O_CREAT, 0600);
    else if (intento == "apaga_arquivo") ::unlink(caminho);
    else if (intento == "abre_socket") ::socket(AF_INET, SOCK_STREAM, 0);
    else if (intento == "socket_local") ::socket(AF_UNIX, SOCK_STREAM, 0);
    else if (intento == "executa") {
        const char* argv[] = {"/bin/true", nullptr};
        ::execv(argv[0], const_cast<char* const*>(argv));
    } else if (intento == "cria_processo") {
        if (::fork() == 0) ::_exit(0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    std::string intento = argv[1];
    if (const auto barra = intento.rfind('/'); barra != std::string::npos) intento.erase(0, barra + 1);
    const int entrada = ::open(argv[1], O_RDONLY);
    mirevo::travar_processo();
    tentar(intento, argv[1]);

    mirevo::exame_lido e;
    e.ds.definir("Intento", intento);
    e.ds.definir("EntradaAberta", entrada >= 0 ? "sim" : "nao");
    e.pixels.linhas = e.pixels.colunas = 1;
    e.pixels.dados.assign(1, std::byte{0});
    mirevo::escrever_exame(1, e);
    return 0;
}
