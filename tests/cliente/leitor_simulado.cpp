// A stand-in for mirevo_leitor that misbehaves on purpose. The file name it
// is given (its only argument) chooses the behaviour, so the client under
// test drives it exactly as it drives the real reader.

#include "protocolo_leitor.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

mirevo::exame_lido exame_pequeno()
{
    mirevo::exame_lido e;
    e.ds.definir("PatientName", "TESTE^SIMULADO");
    e.pixels.linhas = 2;
    e.pixels.colunas = 3;
    e.pixels.tipo = mirevo::tipo_amostra::u8;
    e.pixels.dados.assign(6, std::byte{7});
    return e;
}

int descritores_abertos()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n - 1;  // the directory stream itself
}

void escrever_bytes(const void* p, std::size_t n)
{
    if (::write(1, p, n) < 0) std::_Exit(9);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    std::string modo = argv[1];
    if (auto barra = modo.rfind('/'); barra != std::string::npos) modo = modo.substr(barra + 1);

    if (modo == "valido") mirevo::escrever_exame(1, exame_pequeno());
    else if (modo == "erro") mirevo::escrever_erro(1, "arquivo de teste recusado");
    else if (modo == "aborta") std::abort();
    else if (modo == "segfault") std::raise(SIGSEGV);
    else if (modo == "trava") for (;;) pause();
    else if (modo == "codigo3") return 3;
    else if (modo == "vazio") return 0;
    else if (modo == "lixo") {
        std::string lixo(4096, '\0');
        for (std::size_t i = 0; i < lixo.size(); ++i) lixo[i] = char((i * 2654435761u) >> 13);
        escrever_bytes(lixo.data(), lixo.size());
    } else if (modo == "gigante") {
        auto e = exame_pequeno();
        e.pixels.linhas = e.pixels.colunas = 65535;
        e.pixels.canais = 3;
        e.pixels.tipo = mirevo::tipo_amostra::u32;
        mirevo::escrever_exame(1, e);  // claims 51 GB, sends 6 bytes
    } else if (modo == "truncado") {
        // A well-formed answer cut half-way through the pixels, then a crash.
        auto e = exame_pequeno();
        e.pixels.linhas = e.pixels.colunas = 1000;
        e.pixels.dados.assign(1000 * 1000, std::byte{1});
        const int memoria = memfd_create("resposta", 0);
        mirevo::escrever_exame(memoria, e);
        std::vector<char> inicio(4096);
        if (pread(memoria, inicio.data(), inicio.size(), 0) != ssize_t(inicio.size())) return 9;
        escrever_bytes(inicio.data(), inicio.size());
        std::abort();
    } else if (modo == "come_memoria") {
        std::vector<char*> blocos;
        for (;;) {
            char* p = static_cast<char*>(std::malloc(64 << 20));
            if (!p) std::abort();
            std::memset(p, 1, 64 << 20);
            blocos.push_back(p);
        }
    } else if (modo == "responde_e_trava") {
        mirevo::escrever_exame(1, exame_pequeno());
        for (;;) pause();
    } else if (modo == "inspeciona") {
        // Reports what it inherited, so the test can check the isolation.
        auto e = exame_pequeno();
        rlimit as{};
        getrlimit(RLIMIT_AS, &as);
        std::string ambiente;
        for (char** v = environ; v && *v; ++v) ambiente += std::string(ambiente.empty() ? "" : "\n") + *v;
        e.ds.definir("Descritores", std::to_string(descritores_abertos()));
        e.ds.definir("Ambiente", ambiente);
        e.ds.definir("LimiteMemoria", std::to_string(as.rlim_cur));
        mirevo::escrever_exame(1, e);
    } else return 2;
    return 0;
}
