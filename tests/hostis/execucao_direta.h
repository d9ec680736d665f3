#pragma once
// Runs a reader program as cliente_leitor does (same environment, same
// memory ceiling, nothing else open) but without the client in between, so
// that a test sees how the process ended: the client turns every end into
// a sentence for the user.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace mirevo::testes {

// Starts `executavel` with a request to read `entrada` already on its
// standard input, in the folder `pasta` when one is given (else this
// process's own). Its answer is discarded. The caller waits for it.
pid_t iniciar_leitor(const std::string& executavel, const std::filesystem::path& entrada,
                     const std::filesystem::path& pasta = {});

// The wait status of the reader `pid`, or none if it was still running
// after `limite` (it is then killed); its peak resident memory goes to
// `pico_kib` when given.
std::optional<int> esperar_leitor(pid_t pid, std::chrono::milliseconds limite, long* pico_kib = nullptr);

// Both: the wait status of `executavel` asked to read `entrada`.
std::optional<int> executar_leitor(const std::string& executavel, const std::filesystem::path& entrada,
                                   std::chrono::milliseconds limite, const std::filesystem::path& pasta = {},
                                   long* pico_kib = nullptr);

// "sinal N" or "código N", for failure messages.
std::string descrever_fim(int status);

} // namespace mirevo::testes
