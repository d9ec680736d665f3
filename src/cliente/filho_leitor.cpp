#include "filho_leitor.h"

#include "protocolo_leitor.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace mirevo {

namespace {

// Enough for the reader's own start (dictionaries, character set modules)
// and its input file; a locked reader opens nothing anyway.
constexpr rlim_t max_descritores = 16;

void fechar(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

using recurso = decltype(RLIMIT_AS);

struct limite_recurso {
    recurso qual;
    rlimit valor;
};

// What the child needs, all prepared before it exists.
struct preparo_filho {
    const char* executavel;
    const char* ambiente;
    int origens[4];  // become fds 0 to 3
    const limite_recurso* limites;
    std::size_t n_limites;
};

// Runs in the child, which shares the parent's memory until execve():
// plain system calls only, nothing that allocates or takes a lock. Not
// instrumented, since it runs on a stack the sanitizers do not know.
__attribute__((no_sanitize("address", "undefined"))) int executar_filho(void* argumento)
{
    const auto& p = *static_cast<const preparo_filho*>(argumento);
    // Out of the way first, so no source is overwritten by another's dup2().
    int altos[4];
    for (int i = 0; i < 4; ++i)
        if ((altos[i] = ::fcntl(p.origens[i], F_DUPFD, 10)) < 0) ::_exit(127);
    for (int i = 0; i < 4; ++i)
        if (::dup2(altos[i], i) < 0) ::_exit(127);
    ::close_range(4, ~0u, 0);
    // The parent's handlers must not run here: every caught or ignored
    // signal goes back to its default before signals are let in again.
    for (int s = 1; s < NSIG; ++s) {
        struct sigaction atual {};
        if (::sigaction(s, nullptr, &atual) == 0 && atual.sa_handler != SIG_DFL) {
            struct sigaction padrao {};
            padrao.sa_handler = SIG_DFL;
            ::sigaction(s, &padrao, nullptr);
        }
    }
    for (std::size_t i = 0; i < p.n_limites; ++i)
        if (::setrlimit(p.limites[i].qual, &p.limites[i].valor) != 0) ::_exit(127);
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) ::_exit(127);
    sigset_t nenhum;
    ::sigemptyset(&nenhum);
    ::sigprocmask(SIG_SETMASK, &nenhum, nullptr);
    const char* argv[] = {p.executavel, nullptr};
    const char* envp[] = {p.ambiente, nullptr};
    ::execve(p.executavel, const_cast<char* const*>(argv), const_cast<char* const*>(envp));
    ::_exit(127);
}

// Starts the child the way posix_spawn does: sharing this process's memory
// and suspending this thread until execve(), so nothing of a large viewer
// is copied and no page of it turns copy-on-write under the threads that
// keep working meanwhile, as fork() would do.
pid_t iniciar_filho(preparo_filho& preparo)
{
    // The child's stack: this frame's, idle while the thread is suspended.
    alignas(64) char pilha[32 * 1024];
    sigset_t todos, anterior;
    ::sigfillset(&todos);
    ::pthread_sigmask(SIG_BLOCK, &todos, &anterior);
    const pid_t pid = ::clone(executar_filho, pilha + sizeof pilha, CLONE_VM | CLONE_VFORK | SIGCHLD, &preparo);
    ::pthread_sigmask(SIG_SETMASK, &anterior, nullptr);
    return pid;
}

} // namespace

filho_leitor::filho_leitor(const std::string& executavel, const char* ambiente, const limites_filho& limites)
{
    int pedido[2] = {-1, -1}, resposta[2] = {-1, -1};
    int nulo = -1;
    const auto limpar = [&] {
        fechar(pedido[0]), fechar(pedido[1]), fechar(resposta[0]), fechar(resposta[1]), fechar(nulo);
        fechar(memoria_);
    };
    if (::pipe2(pedido, O_CLOEXEC) != 0 || ::pipe2(resposta, O_CLOEXEC) != 0
        || (nulo = ::open("/dev/null", O_RDWR | O_CLOEXEC)) < 0
        || (memoria_ = ::memfd_create("mirevo_pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING)) < 0) {
        limpar();
        throw erro_leitura("não foi possível iniciar o leitor de DICOM");
    }
    // A larger pipe moves an inline answer in fewer wake-ups; failure is harmless.
    ::fcntl(resposta[0], F_SETPIPE_SZ, 1 << 20);

    // The address-space limit goes last, so leaving it out is a shorter list.
    const limite_recurso limites_rl[] = {{RLIMIT_CORE, {0, 0}},
                                         {RLIMIT_NOFILE, {max_descritores, max_descritores}},
                                         {RLIMIT_FSIZE, {limites.arquivo_bytes, limites.arquivo_bytes}},
                                         {RLIMIT_AS, {limites.memoria_bytes, limites.memoria_bytes}}};
    preparo_filho preparo{executavel.c_str(), ambiente, {pedido[0], resposta[1], nulo, memoria_}, limites_rl,
                          std::size(limites_rl) - (limites.limitar_memoria ? 0 : 1)};
    const pid_t pid = iniciar_filho(preparo);
    if (pid < 0) {
        limpar();
        throw erro_leitura("não foi possível iniciar o leitor de DICOM");
    }
    pid_ = pid;
    pedido_ = pedido[1];
    resposta_ = resposta[0];
    fechar(pedido[0]);
    fechar(resposta[1]);
    fechar(nulo);
}

filho_leitor::~filho_leitor()
{
    encerrar();
    fechar(pedido_);
    fechar(resposta_);
    fechar(memoria_);
}

bool filho_leitor::vivo()
{
    if (status_ || pid_ < 0) return false;
    int st = 0;
    if (::waitpid(pid_, &st, WNOHANG) == pid_) status_ = st;
    return !status_;
}

bool filho_leitor::enviar(std::string_view pedido)
{
    // A child that died leaves a pipe without reader: its SIGPIPE must reach
    // neither the viewer nor another thread, so it is blocked here and taken
    // back if it came.
    sigset_t so_sigpipe, anterior;
    ::sigemptyset(&so_sigpipe);
    ::sigaddset(&so_sigpipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &so_sigpipe, &anterior);
    ssize_t r;
    do r = ::write(pedido_, pedido.data(), pedido.size());
    while (r < 0 && errno == EINTR);
    const bool falhou = r < 0 && errno == EPIPE;
    if (falhou) {
        const timespec ja{0, 0};
        while (::sigtimedwait(&so_sigpipe, nullptr, &ja) < 0 && errno == EINTR) {}
    }
    ::pthread_sigmask(SIG_SETMASK, &anterior, nullptr);
    // The request is far smaller than a pipe's buffer, so a live child
    // always takes it whole.
    return !falhou && r == ssize_t(pedido.size());
}

bool filho_leitor::pedido_pendente() const
{
    int n = 0;
    return ::ioctl(pedido_, FIONREAD, &n) == 0 && n > 0;
}

std::optional<int> filho_leitor::esperar(std::chrono::steady_clock::time_point prazo)
{
    auto pausa = std::chrono::microseconds(100);
    while (!status_ && pid_ > 0) {
        int st = 0;
        const pid_t r = ::waitpid(pid_, &st, WNOHANG);
        if (r == pid_) status_ = st;
        else if (r < 0 && errno != EINTR) pid_ = -1;  // reaped elsewhere: nothing left to wait for
        else if (std::chrono::steady_clock::now() >= prazo) break;
        else {
            std::this_thread::sleep_for(pausa);
            pausa = std::min(pausa * 2, std::chrono::microseconds(10000));
        }
    }
    return status_;
}

void filho_leitor::matar()
{
    if (!status_ && pid_ > 0) ::kill(pid_, SIGKILL);
}

std::optional<int> filho_leitor::encerrar()
{
    if (!status_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int st = 0;
        pid_t r;
        while ((r = ::waitpid(pid_, &st, 0)) < 0 && errno == EINTR) {}
        if (r == pid_) status_ = st;
        pid_ = -1;
    }
    return status_;
}

} // namespace mirevo
