// A stand-in for mirevo_leitor in the window tests. It waits until its
// request can be read, then hands over to the real reader (same arguments,
// same descriptors, nothing consumed) unless a file named "reter" lies beside
// it: then it appends its process id to "retidos" there and never answers,
// like a reader stuck on a file, until it is killed. Deciding only when the
// request comes makes the choice at the moment of the read, also for a
// reader that the client started ahead of need.

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

std::string pasta_propria()
{
    char caminho[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", caminho, sizeof caminho - 1);
    if (n <= 0) return ".";
    const std::string proprio(caminho, std::size_t(n));
    return proprio.substr(0, proprio.rfind('/'));
}

void anotar_retido(const std::string& pasta)
{
    const int fd = ::open((pasta + "/retidos").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string linha = std::to_string(::getpid()) + "\n";
    // One write under O_APPEND: lines of concurrent stand-ins never mix.
    if (::write(fd, linha.data(), linha.size()) < 0) {}
    ::close(fd);
}

} // namespace

int main(int, char** argv)
{
    pollfd pedido{0, POLLIN, 0};
    while (::poll(&pedido, 1, -1) < 0 && errno == EINTR) {}

    const std::string pasta = pasta_propria();
    if (::access((pasta + "/reter").c_str(), F_OK) == 0) {
        anotar_retido(pasta);
        for (;;) ::pause();
    }
    argv[0] = const_cast<char*>(MIREVO_LEITOR_REAL);
    ::execv(MIREVO_LEITOR_REAL, argv);
    return 127;
}
