#pragma once
// The samples the reader wrote into the memfd the viewer gave it, taken
// without a copy: once the reader is gone, the memory is checked against
// the length the answer declared, sealed so that it can never change again,
// and mapped read-only.

#include "exame.h"

#include <cstdint>

namespace mirevo {

// `fd` must belong to no live process but this one. Throws erro_resposta
// if its size is not `bytes` or it cannot be sealed or mapped.
bytes_pixels mapear_pixels(int fd, std::uint64_t bytes);

} // namespace mirevo
