#include "trava.h"

#include "limites_protocolo.h"

#include <seccomp.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <linux/capability.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <linux/seccomp.h>
#include <unistd.h>

namespace mirevo {

namespace {

// What decoding needs once the input is open, found by tracing the decode
// of files of every transfer syntax: reading the open descriptors, memory
// (never executable, see below), locks, time, the start of a thread of the
// decoders (see threads below) and the ways to end, abort() included.
// Anything else ends the process.
constexpr int sempre_permitidas[] = {
    SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(lseek), SCMP_SYS(close),
    SCMP_SYS(brk), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(madvise),
    SCMP_SYS(futex), SCMP_SYS(sched_yield), SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigprocmask),
    SCMP_SYS(getpid), SCMP_SYS(gettid),
    SCMP_SYS(clock_gettime), SCMP_SYS(clock_getres), SCMP_SYS(clock_nanosleep), SCMP_SYS(nanosleep),
    SCMP_SYS(gettimeofday),
    SCMP_SYS(exit), SCMP_SYS(exit_group),
    // What a new thread registers with the kernel as it starts.
    SCMP_SYS(set_robust_list), SCMP_SYS(rseq),
    // The kernel's own way back into a timed wait that a stop and continue
    // (SIGSTOP, SIGCONT) interrupted.
    SCMP_SYS(restart_syscall),
};

// The answer goes to standard output and its samples to the viewer's memfd
// at descriptor 3; the C library's last words before an abort go to
// standard error.
constexpr int saidas[] = {STDOUT_FILENO, STDERR_FILENO, 3};

// UndefinedBehaviorSanitizer checks that a virtual table is readable by
// writing it into a pipe of its own, so a sanitizer build needs new pipes
// and writes to any descriptor, and AddressSanitizer's abort changes the
// signal stack, and it measures each new thread's stack through
// pthread_getattr_np, which asks for the CPU affinity; that build is for
// finding faults, not for shipping.
#if defined(MIREVO_SANITIZADORES)
constexpr bool para_sanitizadores = true;
#else
constexpr bool para_sanitizadores = false;
#endif

struct descritor {
    int fd;
    ~descritor()
    {
        if (fd >= 0) ::close(fd);
    }
};

using filtro_t = std::unique_ptr<void, void (*)(scmp_filter_ctx)>;

void exigir(int resultado, const char* passo)
{
    if (resultado < 0) throw std::runtime_error(std::string("seccomp: ") + passo + " falhou");
}

void permitir(scmp_filter_ctx f, int chamada, const char* passo)
{
    exigir(seccomp_rule_add(f, SCMP_ACT_ALLOW, chamada, 0), passo);
}

void permitir_se(scmp_filter_ctx f, int chamada, scmp_arg_cmp condicao, const char* passo)
{
    exigir(seccomp_rule_add(f, SCMP_ACT_ALLOW, chamada, 1, condicao), passo);
}

// Memory may be mapped and protected, but never made executable: a file
// that takes over the decoder cannot load new code.
constexpr scmp_arg_cmp sem_execucao{2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0};

// The JPEG 2000 and JPEG XL decoders spread a frame over every core. A
// thread is a clone with exactly the C library's thread flags: no new
// process, and no new namespace. clone3 hides its flags from the filter,
// so it answers "not implemented" and the C library falls back to clone.
constexpr scmp_datum_t flags_de_thread = CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SYSVSEM | CLONE_SIGHAND
    | CLONE_THREAD | CLONE_SETTLS | CLONE_PARENT_SETTID | CLONE_CHILD_CLEARTID;

void permitir_threads(scmp_filter_ctx f)
{
    permitir_se(f, SCMP_SYS(clone), scmp_arg_cmp{0, SCMP_CMP_EQ, flags_de_thread, 0}, "regra de clone");
    // The C library's first thread installs the handler of its internal
    // signal for set*id calls (SIGSETXID, real-time signal 33), and no other.
    permitir_se(f, SCMP_SYS(rt_sigaction), scmp_arg_cmp{0, SCMP_CMP_EQ, 33, 0}, "regra de rt_sigaction");
    exigir(seccomp_rule_add(f, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0), "regra de clone3");
}

void adicionar_regras(scmp_filter_ctx f)
{
    for (int chamada : sempre_permitidas) permitir(f, chamada, "regra");
    permitir_threads(f);
    permitir_se(f, SCMP_SYS(mmap), sem_execucao, "regra de mmap");
    permitir_se(f, SCMP_SYS(mprotect), sem_execucao, "regra de mprotect");
    if (para_sanitizadores) {
        for (int chamada :
             {SCMP_SYS(pipe2), SCMP_SYS(pipe), SCMP_SYS(write), SCMP_SYS(writev), SCMP_SYS(sigaltstack),
              SCMP_SYS(sched_getaffinity)})
            permitir(f, chamada, "regra dos sanitizadores");
    } else {
        for (int fd : saidas) {
            const scmp_arg_cmp no_descritor{0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(fd), 0};
            permitir_se(f, SCMP_SYS(write), no_descritor, "regra de write");
            permitir_se(f, SCMP_SYS(writev), no_descritor, "regra de writev");
        }
    }
    // abort() signals its own thread; any other process is out of reach.
    permitir_se(f, SCMP_SYS(tgkill), scmp_arg_cmp{0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(::getpid()), 0},
                "regra de tgkill");
}

// A reader started by root would keep every capability, and the filter
// alone would stand between it and the system. All five sets are emptied:
// the bounding set (only a process holding CAP_SETPCAP may, and only such a
// process has anything to drop), the ambient, inheritable, permitted and
// effective ones. Threads started before the lock keep their own sets, but
// they are the decoders', started by this process without privileges to
// use.
void largar_capacidades()
{
    for (unsigned long cap = 0; ::prctl(PR_CAPBSET_READ, cap, 0, 0, 0) >= 0; ++cap)
        if (::prctl(PR_CAPBSET_READ, cap, 0, 0, 0) == 1 && ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0
            && errno != EPERM)
            throw std::runtime_error("trava: não foi possível largar as capacidades");
    if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL)
        throw std::runtime_error("trava: não foi possível largar as capacidades ambientes");
    __user_cap_header_struct cabecalho{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct dados[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capset, &cabecalho, dados) != 0)
        throw std::runtime_error("trava: não foi possível largar as capacidades");
}

// No new descriptor (but the sanitizers' pipes), even through a call the
// filter lets pass, and no file written beyond what one answer can carry
// (the samples go into a memfd, which counts as a file).
void limitar_recursos()
{
    rlimit descritores{0, 0};
    if (para_sanitizadores && ::getrlimit(RLIMIT_NOFILE, &descritores) != 0)
        throw std::runtime_error("trava: getrlimit falhou");
    rlimit tamanho{};
    if (::getrlimit(RLIMIT_FSIZE, &tamanho) != 0) throw std::runtime_error("trava: getrlimit falhou");
    const rlim_t maximo = max_arquivo_leitor;
    tamanho.rlim_cur = std::min(tamanho.rlim_cur, maximo);
    tamanho.rlim_max = std::min(tamanho.rlim_max, maximo);
    if (::setrlimit(RLIMIT_NOFILE, &descritores) != 0 || ::setrlimit(RLIMIT_FSIZE, &tamanho) != 0)
        throw std::runtime_error("trava: setrlimit falhou");
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0) != 1)
        throw std::runtime_error("trava: no_new_privs falhou");
}

} // namespace

trava_preparada::trava_preparada()
{
    const filtro_t filtro(seccomp_init(SCMP_ACT_KILL_PROCESS), seccomp_release);
    if (!filtro) throw std::runtime_error("seccomp: seccomp_init falhou");
    adicionar_regras(filtro.get());
    // libseccomp compiles only into a descriptor; the program is a few
    // hundred bytes, read back whole.
    const descritor memoria{::memfd_create("mirevo_trava", MFD_CLOEXEC)};
    if (memoria.fd < 0) throw std::runtime_error("seccomp: memfd_create falhou");
    exigir(seccomp_export_bpf(filtro.get(), memoria.fd), "compilação do filtro");
    const off_t bytes = ::lseek(memoria.fd, 0, SEEK_END);
    if (bytes <= 0 || bytes % off_t(sizeof(sock_filter)) != 0) throw std::runtime_error("seccomp: filtro inválido");
    programa_.resize(std::size_t(bytes) / sizeof(sock_filter));
    if (::pread(memoria.fd, programa_.data(), std::size_t(bytes), 0) != bytes)
        throw std::runtime_error("seccomp: leitura do filtro falhou");
}

void travar_processo(const trava_preparada& trava)
{
    largar_capacidades();
    limitar_recursos();
    const sock_fprog programa{static_cast<unsigned short>(trava.programa().size()),
                              const_cast<sock_filter*>(trava.programa().data())};
    // Threads started before the lock get the filter too.
    if (::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &programa) != 0)
        throw std::runtime_error("seccomp: instalação do filtro falhou");
}

} // namespace mirevo
