#include "cliente_leitor.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace mirevo {

namespace {

using relogio = std::chrono::steady_clock;

std::string segundos(std::chrono::milliseconds t)
{
    const auto s = t.count() / 1000;
    const auto resto = t.count() % 1000;
    return resto == 0 ? std::to_string(s) + " s" : std::to_string(t.count()) + " ms";
}

struct erro_tempo : erro_leitura {
    using erro_leitura::erro_leitura;
};

// The child's stdout, read under the wall-clock limit of the whole read.
class fonte_pipe final : public fonte_bytes {
public:
    fonte_pipe(int fd, relogio::time_point prazo, std::chrono::milliseconds limite)
        : fd_(fd), prazo_(prazo), limite_(limite) {}

    bool ler(void* destino, std::size_t n) override
    {
        auto* p = static_cast<char*>(destino);
        while (n > 0) {
            const ssize_t r = ler_algo(p, n);
            if (r == 0) return false;
            p += r;
            n -= std::size_t(r);
        }
        return true;
    }

    // The answer is self-delimiting, so a child that keeps its end of the pipe
    // open after a complete answer is not waited for: only bytes already
    // there count as trailing garbage.
    bool no_fim() override
    {
        pollfd pfd{fd_, POLLIN, 0};
        if (::poll(&pfd, 1, 0) <= 0) return true;
        char c;
        return ::read(fd_, &c, 1) <= 0;
    }

private:
    ssize_t ler_algo(char* p, std::size_t n)
    {
        for (;;) {
            const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(prazo_ - relogio::now());
            if (resto.count() <= 0) throw erro_tempo("a leitura excedeu o limite de " + segundos(limite_));
            pollfd pfd{fd_, POLLIN, 0};
            const int pr = ::poll(&pfd, 1, int(std::min<long long>(resto.count() + 1, INT_MAX)));
            if (pr < 0 && errno != EINTR) throw erro_leitura("falha ao receber a resposta do leitor de DICOM");
            if (pr <= 0) continue;
            const ssize_t r = ::read(fd_, p, n);
            if (r >= 0) return r;
            if (errno != EINTR && errno != EAGAIN)
                throw erro_leitura("falha ao receber a resposta do leitor de DICOM");
        }
    }

    int fd_;
    relogio::time_point prazo_;
    std::chrono::milliseconds limite_;
};

class descritor {
public:
    explicit descritor(int fd = -1) : fd_(fd) {}
    ~descritor() { fechar(); }
    descritor(const descritor&) = delete;
    descritor& operator=(const descritor&) = delete;
    int get() const { return fd_; }
    void fechar()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// A started child that is always reaped: killed first if it is still running
// when the read gives up.
class processo_filho {
public:
    explicit processo_filho(pid_t pid) : pid_(pid) {}
    ~processo_filho()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int st;
            while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {}
        }
    }
    processo_filho(const processo_filho&) = delete;
    processo_filho& operator=(const processo_filho&) = delete;

    // The wait status once the child has ended, or none at the deadline.
    std::optional<int> esperar(relogio::time_point prazo)
    {
        auto pausa = std::chrono::microseconds(200);
        for (;;) {
            int st = 0;
            const pid_t r = ::waitpid(pid_, &st, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return st;
            }
            if (r < 0 && errno != EINTR) {
                pid_ = -1;
                return std::nullopt;
            }
            if (relogio::now() >= prazo) return std::nullopt;
            std::this_thread::sleep_for(pausa);
            pausa = std::min(pausa * 2, std::chrono::microseconds(10000));
        }
    }

private:
    pid_t pid_;
};

// Why a child that gave no usable answer ended, in the user's words.
std::optional<std::string> explicar_fim(int status)
{
    if (WIFSIGNALED(status)) {
        const int s = WTERMSIG(status);
        if (s == SIGKILL || s == SIGXCPU)
            return "o leitor de DICOM foi encerrado pelo sistema (memória ou tempo esgotados)";
        return "o leitor de DICOM terminou de forma anormal ao processar o arquivo (sinal "
               + std::to_string(s) + ")";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return "não foi possível executar o leitor de DICOM";
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return "o leitor de DICOM terminou com o código " + std::to_string(WEXITSTATUS(status));
    return std::nullopt;
}

} // namespace

std::string caminho_leitor_padrao()
{
    namespace fs = std::filesystem;
    std::error_code erro;
    const fs::path proprio = fs::read_symlink("/proc/self/exe", erro);
    const fs::path pasta = proprio.parent_path();
    const std::array candidatos{pasta / "mirevo_leitor", pasta / ".." / "libexec" / "mirevo" / "mirevo_leitor"};
    for (const auto& c : candidatos)
        if (::access(c.c_str(), X_OK) == 0) return c.lexically_normal().string();
    return candidatos[0].string();
}

cliente_leitor::cliente_leitor(limites_leitor limites, std::string executavel)
    : limites_(limites), executavel_(std::move(executavel))
{
}

exame_lido cliente_leitor::ler(const std::string& caminho) const
{
    if (::access(executavel_.c_str(), X_OK) != 0)
        throw erro_leitura("leitor de DICOM não encontrado: " + executavel_);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw erro_leitura("não foi possível iniciar o leitor de DICOM");
    descritor leitura(fds[0]), escrita(fds[1]);
    // A larger pipe moves the pixel payload in fewer wake-ups; failure is harmless.
    ::fcntl(leitura.get(), F_SETPIPE_SZ, 1 << 20);

    // Everything the child needs is prepared here: after fork() only
    // async-signal-safe calls are allowed.
    const char* argv[] = {executavel_.c_str(), caminho.c_str(), nullptr};
    // The only variable the child gets: large buffers on huge pages, which
    // spares it tens of thousands of page faults on a big exam.
    const char* envp[] = {ambiente_leitor, nullptr};
    const rlimit memoria{limites_.memoria_bytes, limites_.memoria_bytes};
    const rlimit sem_core{0, 0};
    const int fd_escrita = escrita.get();

    const auto inicio = relogio::now();
    const pid_t pid = ::fork();
    if (pid < 0) throw erro_leitura("não foi possível iniciar o leitor de DICOM");
    if (pid == 0) {
        const int nulo = ::open("/dev/null", O_RDWR);
        if (nulo < 0 || ::dup2(nulo, 0) < 0 || ::dup2(fd_escrita, 1) < 0 || ::dup2(nulo, 2) < 0) ::_exit(127);
        ::close_range(3, ~0u, 0);
        if (limita_memoria_do_filho) ::setrlimit(RLIMIT_AS, &memoria);
        ::setrlimit(RLIMIT_CORE, &sem_core);
        ::execve(argv[0], const_cast<char* const*>(argv), const_cast<char* const*>(envp));
        ::_exit(127);
    }
    processo_filho filho(pid);
    escrita.fechar();

    const auto prazo = inicio + limites_.tempo;
    fonte_pipe fonte(leitura.get(), prazo, limites_.tempo);
    try {
        // A complete answer has passed every check; what the child does
        // afterwards cannot change it, so it is simply ended and reaped.
        return interpretar_resposta(fonte);
    } catch (const erro_resposta&) {
        // Broken output usually means the child died half-way; its end says why.
        leitura.fechar();
        const auto status = filho.esperar(prazo);
        if (!status) throw erro_leitura("a leitura excedeu o limite de " + segundos(limites_.tempo));
        // SIGPIPE only says that we stopped listening to a malformed answer.
        const bool desligado_por_nos = WIFSIGNALED(*status) && WTERMSIG(*status) == SIGPIPE;
        if (auto motivo = explicar_fim(*status); motivo && !desligado_por_nos) throw erro_leitura(*motivo);
        throw;
    }
}

} // namespace mirevo
