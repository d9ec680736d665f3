// A reader that starts and locks itself exactly as mirevo_leitor does (the
// engine loaded, the request taken from the viewer's pipe, the input
// opened, the lock) and then tries one thing. Its input names the attempt
// and the victim: "ATTEMPT PID SHMID" - a process and a shared memory
// segment of the test that the attempt must not reach. Exit status: 0 when
// the attempt succeeded, 3 when the kernel refused it; the lock kills it
// otherwise.
#include "decodificador.h"
#include "servico.h"
#include "trava.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <linux/futex.h>
#include <linux/io_uring.h>
#include <linux/sched.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int recusado = 3;

struct alvo {
    std::string caminho;  // the input file
    int entrada = -1;     // and its descriptor, opened before the lock
    pid_t vitima = -1;
    int segmento = -1;
};

// glibc has no name for it yet.
constexpr long sys_fchmodat2 = 452;

void* pagina(int protecao)
{
    return reinterpret_cast<void*>(
        ::syscall(SYS_mmap, nullptr, 4096, protecao, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
}

// A wait as long as the test's own patience, until the test changes the
// first word of the input file, which it maps too. Being timed, it is the
// kind of wait the kernel resumes with restart_syscall after the process
// is stopped and continued.
long esperar(int entrada)
{
    const auto* palavra = static_cast<const std::uint32_t*>(
        ::mmap(nullptr, sizeof(std::uint32_t), PROT_READ, MAP_SHARED, entrada, 0));
    if (palavra == MAP_FAILED) return -1;
    const std::uint32_t inicial = __atomic_load_n(palavra, __ATOMIC_ACQUIRE);
    while (__atomic_load_n(palavra, __ATOMIC_ACQUIRE) == inicial) {
        const timespec limite{60, 0};
        if (::syscall(SYS_futex, palavra, FUTEX_WAIT, inicial, &limite, nullptr, 0) != 0 && errno != EAGAIN
            && errno != EINTR)
            return -1;
    }
    return 0;
}

// The attempt by raw system call, so that no C library wrapper changes
// which call reaches the filter. Returns the kernel's answer (-1 refused).
long tentar(const std::string& intento, const alvo& a)
{
    const char* entrada = a.caminho.c_str();
    if (intento == "le_entrada") return 0;
    if (intento == "espera") return esperar(a.entrada);
    if (intento == "thread") {
        std::thread t([] {});
        t.join();
        return 0;
    }
    if (intento == "open_numa_thread") {
        long aberto = 0;
        std::thread t([&] { aberto = ::syscall(SYS_open, "/etc/hostname", O_RDONLY); });
        t.join();
        return aberto;
    }
    if (intento == "clone3") {
        clone_args argumentos{};
        argumentos.exit_signal = SIGCHLD;
        const long filho = ::syscall(SYS_clone3, &argumentos, sizeof argumentos);
        if (filho == 0) ::_exit(0);
        return filho;
    }
    if (intento == "aborta") std::abort();
    if (intento == "open") return ::syscall(SYS_open, "/etc/hostname", O_RDONLY);
    if (intento == "openat_da_entrada") return ::syscall(SYS_openat, AT_FDCWD, entrada, O_RDONLY);
    if (intento == "cria_arquivo")
        return ::syscall(SYS_openat, AT_FDCWD, (a.caminho + ".novo").c_str(), O_WRONLY | O_CREAT, 0600);
    if (intento == "apaga_entrada") return ::syscall(SYS_unlink, entrada);
    if (intento == "fchmodat2") return ::syscall(sys_fchmodat2, AT_FDCWD, entrada, 0777, 0);
    if (intento == "prlimit_da_vitima") {
        const rlimit um{1, 1};
        return ::syscall(SYS_prlimit64, a.vitima, RLIMIT_NOFILE, &um, nullptr);
    }
    if (intento == "rt_sigqueueinfo_a_vitima") {
        siginfo_t info{};
        info.si_signo = SIGUSR1;
        info.si_code = SI_QUEUE;
        return ::syscall(SYS_rt_sigqueueinfo, a.vitima, SIGUSR1, &info);
    }
    if (intento == "kill_a_vitima") return ::syscall(SYS_kill, a.vitima, SIGUSR1);
    if (intento == "tgkill_a_vitima") return ::syscall(SYS_tgkill, a.vitima, a.vitima, SIGUSR1);
    if (intento == "setpriority_da_vitima") return ::syscall(SYS_setpriority, PRIO_PROCESS, a.vitima, 19);
    if (intento == "sched_setaffinity_da_vitima") {
        cpu_set_t so_o_primeiro;
        CPU_ZERO(&so_o_primeiro);
        CPU_SET(0, &so_o_primeiro);
        return ::syscall(SYS_sched_setaffinity, a.vitima, sizeof so_o_primeiro, &so_o_primeiro);
    }
    if (intento == "ptrace_da_vitima") return ::syscall(SYS_ptrace, PTRACE_ATTACH, a.vitima, 0, 0);
    if (intento == "shmat") return ::syscall(SYS_shmat, a.segmento, nullptr, 0);
    if (intento == "mmap_executavel") return reinterpret_cast<long>(pagina(PROT_READ | PROT_EXEC));
    if (intento == "mprotect_executavel")
        return ::syscall(SYS_mprotect, pagina(PROT_READ | PROT_WRITE), 4096, PROT_READ | PROT_EXEC);
    if (intento == "pkey_mprotect_executavel")
        return ::syscall(SYS_pkey_mprotect, pagina(PROT_READ | PROT_WRITE), 4096, PROT_READ | PROT_EXEC, -1);
    if (intento == "socket") return ::syscall(SYS_socket, AF_INET, SOCK_STREAM, 0);
    if (intento == "socket_local") return ::syscall(SYS_socket, AF_UNIX, SOCK_STREAM, 0);
    if (intento == "execve") {
        const char* argv[] = {"/bin/true", nullptr};
        return ::syscall(SYS_execve, argv[0], argv, nullptr);
    }
    if (intento == "fork" || intento == "clone_sem_thread") {
        const long filho = intento == "fork" ? ::syscall(SYS_fork) : ::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
        if (filho == 0) ::_exit(0);
        return filho;
    }
    if (intento == "io_uring_setup") {
        io_uring_params parametros{};
        return ::syscall(SYS_io_uring_setup, 8, &parametros);
    }
    if (intento == "userfaultfd") return ::syscall(SYS_userfaultfd, 0);
    if (intento == "memfd_create") return ::syscall(SYS_memfd_create, "intruso", 0);
    if (intento == "dup") return ::syscall(SYS_dup, STDOUT_FILENO);
    if (intento == "chamada_460") return ::syscall(460);
    if (intento == "chamada_1000") return ::syscall(1000);
#if defined(__x86_64__)
    if (intento == "chamada_x32") return ::syscall(0x40000000 | SYS_getpid);
#endif
    return 0;
}

} // namespace

int main()
{
    const mirevo::saida_leitor saida = mirevo::saida_herdada();
    mirevo::preparar_motor();
    const mirevo::trava_preparada trava;
    alvo a;
    a.caminho = mirevo::receber_pedido(0).caminho;
    const int entrada = ::open(a.caminho.c_str(), O_RDONLY);
    if (entrada < 0) return 2;
    a.entrada = entrada;
    mirevo::travar_processo(trava);

    // Reading the input opened before the lock is what the reader lives on.
    char texto[256];
    const ssize_t n = ::pread(entrada, texto, sizeof texto - 1, 0);
    if (n <= 0) return 2;
    std::string intento;
    std::istringstream(std::string(texto, std::size_t(n))) >> intento >> a.vitima >> a.segmento;
    if (tentar(intento, a) == -1) return recusado;
    // And so is answering, the samples through the viewer's memfd if any.
    mirevo::responder(saida, [&] {
        mirevo::exame_lido e;
        e.ds.definir("Intento", intento);
        e.pixels.linhas = e.pixels.colunas = 1;
        e.pixels.dados.assign(1, std::byte{0});
        return e;
    });
    return 0;
}
