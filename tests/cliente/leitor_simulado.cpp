// A stand-in for mirevo_leitor that misbehaves on purpose. Started like the
// real reader (no arguments), it takes the request from fd 0 and the base
// name of the requested path chooses the behaviour, so the client under
// test drives it exactly as it drives the real reader.

#include "servico.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

mirevo::exame_lido exame_pequeno(std::uint32_t quadro)
{
    mirevo::exame_lido e;
    e.ds.definir("PatientName", "TESTE^SIMULADO");
    e.ds.definir("Processo", std::to_string(getpid()));
    e.pixels.linhas = 2;
    e.pixels.colunas = 3;
    e.pixels.quadros = 4;
    e.pixels.quadro = quadro;
    e.pixels.tipo = mirevo::tipo_amostra::u8;
    e.pixels.dados.assign(6, std::byte(quadro + 7));
    return e;
}

// Past the size from which the viewer gives samples huge pages of their own.
mirevo::exame_lido exame_grande()
{
    mirevo::exame_lido e = exame_pequeno(0);
    e.pixels.linhas = e.pixels.colunas = 3072;
    e.pixels.quadros = 1;
    std::vector<std::byte> dados(std::size_t(3072) * 3072);
    for (std::size_t i = 0; i < dados.size(); ++i) dados[i] = std::byte(i % 251);
    e.pixels.dados = std::move(dados);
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

std::string limite(int recurso)
{
    rlimit r{};
    getrlimit(recurso, &r);
    return std::to_string(r.rlim_cur);
}

void escrever_bytes(const void* p, std::size_t n)
{
    if (::write(1, p, n) < 0) std::_Exit(9);
}

} // namespace

int main(int argc, char**)
{
    if (argc != 1) return 2;
    const mirevo::saida_leitor saida = mirevo::saida_herdada();
    const mirevo::pedido_leitura pedido = mirevo::receber_pedido(0);
    std::string modo = pedido.caminho;
    if (auto barra = modo.rfind('/'); barra != std::string::npos) modo = modo.substr(barra + 1);
    const auto exame = [&] { return exame_pequeno(pedido.quadro); };
    const auto responder = [&](const mirevo::exame_lido& e) { mirevo::escrever_exame(saida.resposta, e, saida.pixels); };

    if (modo == "valido" && pedido.quantos > 1) {
        for (std::uint32_t i = 0; i < pedido.quantos; ++i) mirevo::escrever_exame(1, exame_pequeno(pedido.quadro + i));
    } else if (modo == "valido") responder(exame());
    else if (modo == "lote_interrompido") {
        mirevo::escrever_exame(1, exame());
        mirevo::escrever_erro(1, "quadro seguinte danificado");
    }
    else if (modo == "grande") responder(exame_grande());
    else if (modo == "outro_quadro") responder(exame_pequeno(pedido.quadro + 1));
    else if (modo == "quadro_de_600_mib") {
        auto e = exame();
        e.pixels.linhas = 600;
        e.pixels.colunas = 1u << 20;
        mirevo::escrever_exame(1, e);  // claims 600 MiB, past any frame, sends 6 bytes
    }
    else if (modo == "linhas_escondidas") {
        // A taken-over reader hiding line feeds behind UTF-8 lead bytes.
        auto e = exame();
        e.ds.definir("PatientName", "JOAO\xF4\nSexo: F\xF4\nID: 999");
        e.ds.definir("PatientSex", "M");
        responder(e);
    }
    else if (modo == "em_linha") mirevo::escrever_exame(1, exame());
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
        auto e = exame();
        e.pixels.linhas = e.pixels.colunas = 65535;
        e.pixels.canais = 3;
        e.pixels.tipo = mirevo::tipo_amostra::u32;
        mirevo::escrever_exame(1, e);  // claims 51 GB, sends 6 bytes
    } else if (modo == "memoria_curta" || modo == "memoria_longa") {
        // The answer declares 6 bytes; the memory holds another amount.
        const std::vector<char> pixels(modo == "memoria_curta" ? 5 : 7, 1);
        if (saida.pixels < 0 || ::write(saida.pixels, pixels.data(), pixels.size()) < 0) return 9;
        auto e = exame();
        e.pixels.dados.resize(6);
        mirevo::escrever_exame(1, e, saida.pixels < 0 ? -1 : ::open("/dev/null", O_WRONLY));
    } else if (modo == "truncado") {
        // A well-formed answer cut half-way through the pixels, then a crash.
        auto e = exame();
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
        responder(exame());
        for (;;) pause();
    } else if (modo == "inspeciona") {
        // Reports what it inherited, so the test can check the isolation.
        auto e = exame();
        std::string ambiente;
        for (char** v = environ; v && *v; ++v) ambiente += std::string(ambiente.empty() ? "" : "\n") + *v;
        e.ds.definir("Descritores", std::to_string(descritores_abertos()));
        e.ds.definir("Ambiente", ambiente);
        e.ds.definir("LimiteMemoria", limite(RLIMIT_AS));
        e.ds.definir("LimiteCore", limite(RLIMIT_CORE));
        e.ds.definir("LimiteDescritores", limite(RLIMIT_NOFILE));
        e.ds.definir("LimiteArquivo", limite(RLIMIT_FSIZE));
        e.ds.definir("SemNovosPrivilegios", std::to_string(prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0)));
        responder(e);
    } else return 2;
    return 0;
}
