#include "observador_pasta.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace apoio_leitura {

observador_pasta::observador_pasta(const std::string& pasta)
    : fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // Closes are watched too, only so that repeated opens are not merged
    // into one event.
    if (fd >= 0) observacao = ::inotify_add_watch(fd, pasta.c_str(), IN_OPEN | IN_ACCESS | IN_CLOSE | IN_ONLYDIR);
}

observador_pasta::~observador_pasta()
{
    if (fd >= 0) ::close(fd);
}

int observador_pasta::aberturas()
{
    recolher();
    return aberturas_;
}

int observador_pasta::leituras()
{
    recolher();
    return leituras_;
}

void observador_pasta::recolher()
{
    alignas(inotify_event) char memoria[64 * 1024];
    ssize_t lidos;
    while (fd >= 0 && (lidos = ::read(fd, memoria, sizeof memoria)) > 0) {
        for (ssize_t i = 0; i < lidos;) {
            inotify_event evento;
            std::memcpy(&evento, memoria + i, sizeof evento);
            // Events of the entries inside carry their name; the folder's own do not.
            if (evento.len == 0) {
                if (evento.mask & IN_OPEN) ++aberturas_;
                if (evento.mask & IN_ACCESS) ++leituras_;
            }
            i += ssize_t(sizeof evento) + evento.len;
        }
    }
}

} // namespace apoio_leitura
