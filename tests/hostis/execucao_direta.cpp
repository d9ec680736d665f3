/*
 * Starts a program with one request on its standard input and polls for its raw wait status until
 * a deadline. The request is written and the pipe's write end closed before the fork, so the child
 * reads it and then meets end of file. Each pid is waited for once: esperar_leitor reaps the child
 * whether it ended by itself or was killed at the deadline.
 */
#include "execucao_direta.h"

#include "cliente_leitor.h"
#include "protocolo_leitor.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace mirevo::testes {

pid_t iniciar_leitor(const std::string& executavel, const std::filesystem::path& entrada,
                     const std::filesystem::path& pasta)
{
    // The request is far smaller than a pipe's buffer: written whole now.
    const std::string pedido = codificar_pedido({0, entrada.string()});
    int canal[2];
    if (::pipe2(canal, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 falhou");
    const bool escrito = ::write(canal[1], pedido.data(), pedido.size()) == ssize_t(pedido.size());
    ::close(canal[1]);
    if (!escrito) {
        ::close(canal[0]);
        throw std::runtime_error("pedido não escrito");
    }
    // Built before the fork: in a process with threads, the child may make only async-signal-safe
    // calls until execve, so no allocation.
    const char* argv[] = {executavel.c_str(), nullptr};
    const char* envp[] = {ambiente_leitor, nullptr};
    const rlimit memoria{limites_carga.memoria_bytes, limites_carga.memoria_bytes};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(canal[0]);
        throw std::runtime_error("fork falhou");
    }
    if (pid == 0) {
        const int nulo = ::open("/dev/null", O_RDWR);
        // The copies made by dup2 lose O_CLOEXEC, so 0, 1 and 2 stay open across execve.
        if (nulo < 0 || ::dup2(canal[0], 0) < 0 || ::dup2(nulo, 1) < 0 || ::dup2(nulo, 2) < 0) ::_exit(127);
        ::close_range(3, ~0u, 0);
        // A relative `executavel` is looked up from `pasta`, since execve comes after this.
        if (!pasta.empty() && ::chdir(pasta.c_str()) != 0) ::_exit(127);
        if (limita_memoria_do_filho) ::setrlimit(RLIMIT_AS, &memoria);
        ::execve(argv[0], const_cast<char* const*>(argv), const_cast<char* const*>(envp));
        ::_exit(127);
    }
    ::close(canal[0]);
    return pid;
}

std::optional<int> esperar_leitor(pid_t pid, std::chrono::milliseconds limite, long* pico_kib)
{
    const auto prazo = std::chrono::steady_clock::now() + limite;
    for (;;) {
        int status = 0;
        rusage uso{};
        const pid_t r = ::wait4(pid, &status, WNOHANG, &uso);
        if (r == pid) {
            // Left untouched when the deadline passes.
            if (pico_kib != nullptr) *pico_kib = uso.ru_maxrss;
            return status;
        }
        if (r < 0 && errno != EINTR) throw std::runtime_error("waitpid falhou");
        // Tested after wait4, so even a zero limit polls once.
        if (std::chrono::steady_clock::now() >= prazo) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::optional<int> executar_leitor(const std::string& executavel, const std::filesystem::path& entrada,
                                   std::chrono::milliseconds limite, const std::filesystem::path& pasta,
                                   long* pico_kib)
{
    return esperar_leitor(iniciar_leitor(executavel, entrada, pasta), limite, pico_kib);
}

std::string descrever_fim(int status)
{
    // A child killed by SIGKILL gives "sinal 9"; a failed execve gives "código 127".
    if (WIFSIGNALED(status)) return "sinal " + std::to_string(WTERMSIG(status));
    return "código " + std::to_string(WEXITSTATUS(status));
}

} // namespace mirevo::testes
