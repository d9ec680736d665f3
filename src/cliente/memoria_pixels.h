#pragma once
// The samples the reader wrote into the memfd the viewer gave it: the memory
// is sealed so that no one, the reader included, can ever change it again,
// checked against the length the answer declared, and copied into memory of
// the viewer's own.

#include "exame.h"

#include <cstdint>
#include <functional>

namespace mirevo {

// A reader that still maps the memory writable keeps it from being sealed:
// `encerrar_leitor` is then called to end it, and sealing is tried again.
// Throws erro_resposta if the size is not `bytes` or the memory cannot be
// sealed or mapped.
bytes_pixels receber_pixels(int fd, std::uint64_t bytes, const std::function<void()>& encerrar_leitor);

} // namespace mirevo
