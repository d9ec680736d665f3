#pragma once
// Runs a reader program as cliente_leitor does (same environment, same
// memory ceiling, nothing else open) but without the client in between, so
// that a test sees how the process ended: the client turns every end into
// a sentence for the user.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace mirevo::testes {

// The wait status of `executavel` asked to read `entrada` by a request on
// its standard input, or none if it was still running after `limite` (it
// is then killed). Its answer is discarded.
std::optional<int> executar_leitor(const std::string& executavel, const std::filesystem::path& entrada,
                                   std::chrono::milliseconds limite);

// "sinal N" or "código N", for failure messages.
std::string descrever_fim(int status);

} // namespace mirevo::testes
