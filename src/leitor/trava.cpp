#include "trava.h"

#include <seccomp.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace mirevo {

namespace {

// Everything that reaches beyond the open descriptors: files by name,
// sockets, other programs, other processes and the system's own state.
constexpr int proibidas[] = {
    // files by name, and every change to the file system
    SCMP_SYS(open), SCMP_SYS(openat), SCMP_SYS(openat2), SCMP_SYS(creat), SCMP_SYS(open_by_handle_at),
    SCMP_SYS(name_to_handle_at), SCMP_SYS(unlink), SCMP_SYS(unlinkat), SCMP_SYS(rename), SCMP_SYS(renameat),
    SCMP_SYS(renameat2), SCMP_SYS(mkdir), SCMP_SYS(mkdirat), SCMP_SYS(rmdir), SCMP_SYS(link), SCMP_SYS(linkat),
    SCMP_SYS(symlink), SCMP_SYS(symlinkat), SCMP_SYS(mknod), SCMP_SYS(mknodat), SCMP_SYS(truncate),
    SCMP_SYS(ftruncate), SCMP_SYS(fallocate), SCMP_SYS(chmod), SCMP_SYS(fchmod), SCMP_SYS(fchmodat),
    SCMP_SYS(chown), SCMP_SYS(fchown), SCMP_SYS(lchown), SCMP_SYS(fchownat), SCMP_SYS(utime),
    SCMP_SYS(utimes), SCMP_SYS(utimensat), SCMP_SYS(futimesat), SCMP_SYS(setxattr), SCMP_SYS(lsetxattr),
    SCMP_SYS(fsetxattr), SCMP_SYS(removexattr), SCMP_SYS(lremovexattr), SCMP_SYS(fremovexattr),
    SCMP_SYS(chdir), SCMP_SYS(fchdir), SCMP_SYS(chroot), SCMP_SYS(memfd_create), SCMP_SYS(inotify_init),
    SCMP_SYS(inotify_init1), SCMP_SYS(fanotify_init), SCMP_SYS(mount), SCMP_SYS(umount2),
    SCMP_SYS(pivot_root), SCMP_SYS(swapon), SCMP_SYS(swapoff), SCMP_SYS(acct), SCMP_SYS(quotactl),
    // io_uring would perform the calls above without passing this filter
    SCMP_SYS(io_uring_setup), SCMP_SYS(io_uring_enter), SCMP_SYS(io_uring_register),
    // network
    SCMP_SYS(socket), SCMP_SYS(socketpair), SCMP_SYS(connect), SCMP_SYS(bind), SCMP_SYS(listen),
    SCMP_SYS(accept), SCMP_SYS(accept4), SCMP_SYS(sendto), SCMP_SYS(sendmsg), SCMP_SYS(sendmmsg),
    SCMP_SYS(recvfrom), SCMP_SYS(recvmsg), SCMP_SYS(recvmmsg), SCMP_SYS(setsockopt),
    // new programs and processes, and reaching into other ones
    SCMP_SYS(execve), SCMP_SYS(execveat), SCMP_SYS(fork), SCMP_SYS(vfork), SCMP_SYS(ptrace),
    SCMP_SYS(process_vm_readv), SCMP_SYS(process_vm_writev), SCMP_SYS(pidfd_open), SCMP_SYS(pidfd_getfd),
    SCMP_SYS(pidfd_send_signal), SCMP_SYS(kill), SCMP_SYS(tkill), SCMP_SYS(setpgid), SCMP_SYS(setsid),
    SCMP_SYS(unshare), SCMP_SYS(setns), SCMP_SYS(userfaultfd), SCMP_SYS(perf_event_open), SCMP_SYS(bpf),
    SCMP_SYS(keyctl), SCMP_SYS(add_key), SCMP_SYS(request_key), SCMP_SYS(personality),
    // the machine itself
    SCMP_SYS(init_module), SCMP_SYS(finit_module), SCMP_SYS(delete_module), SCMP_SYS(kexec_load),
    SCMP_SYS(kexec_file_load), SCMP_SYS(reboot), SCMP_SYS(sethostname), SCMP_SYS(setdomainname),
    SCMP_SYS(settimeofday), SCMP_SYS(clock_settime), SCMP_SYS(clock_adjtime), SCMP_SYS(adjtimex),
    SCMP_SYS(ioperm), SCMP_SYS(iopl), SCMP_SYS(syslog),
};

// Processor counts as they were when the lock was installed; -1 before.
std::atomic<long> nucleos_em_linha{-1};
std::atomic<long> nucleos_configurados{-1};

void exigir(int resultado, const char* passo)
{
    if (resultado < 0) throw std::runtime_error(std::string("seccomp: ") + passo + " falhou");
}

} // namespace

void travar_processo()
{
    const std::unique_ptr<void, void (*)(scmp_filter_ctx)> filtro(seccomp_init(SCMP_ACT_ALLOW), seccomp_release);
    if (!filtro) throw std::runtime_error("seccomp: seccomp_init falhou");
    scmp_filter_ctx f = filtro.get();
    for (int chamada : proibidas) exigir(seccomp_rule_add(f, SCMP_ACT_KILL_PROCESS, chamada, 0), "regra");

    // A codec may start threads, never processes: clone must share the
    // thread group. clone3 hides its flags from the filter, so it reports
    // itself missing and the C library falls back to clone.
    exigir(seccomp_rule_add(f, SCMP_ACT_KILL_PROCESS, SCMP_SYS(clone), 1,
                            scmp_arg_cmp{0, SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0}),
           "regra de clone");
    exigir(seccomp_rule_add(f, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0), "regra de clone3");
    // abort() signals its own thread; any other target is forbidden.
    exigir(seccomp_rule_add(f, SCMP_ACT_KILL_PROCESS, SCMP_SYS(tgkill), 1,
                            scmp_arg_cmp{0, SCMP_CMP_NE, static_cast<scmp_datum_t>(::getpid()), 0}),
           "regra de tgkill");
    nucleos_em_linha = ::sysconf(_SC_NPROCESSORS_ONLN);
    nucleos_configurados = ::sysconf(_SC_NPROCESSORS_CONF);
    exigir(seccomp_load(f), "instalação do filtro");
}

} // namespace mirevo

extern "C" long __sysconf(int nome) noexcept;

// GDCM builds a JPEG 2000 codec for every image it decodes, and OpenJPEG
// then asks for the processor count, which glibc reads from /sys on every
// call. Once locked, the process answers from the count taken before.
extern "C" long sysconf(int nome) noexcept
{
    if (nome == _SC_NPROCESSORS_ONLN && mirevo::nucleos_em_linha >= 0) return mirevo::nucleos_em_linha;
    if (nome == _SC_NPROCESSORS_CONF && mirevo::nucleos_configurados >= 0) return mirevo::nucleos_configurados;
    return __sysconf(nome);
}
