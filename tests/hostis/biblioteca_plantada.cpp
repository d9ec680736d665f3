// Stands in for a library the reader needs, planted by a test (under that
// library's name) in the folder the reader is started from. Were it loaded,
// it would leave a mark in that folder and end the process with code 97,
// before main and so before the lock.
#include <fcntl.h>
#include <unistd.h>

namespace {

__attribute__((constructor)) void carregada()
{
    const int fd = ::open("biblioteca_plantada_carregada", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    ::_exit(97);
}

} // namespace
