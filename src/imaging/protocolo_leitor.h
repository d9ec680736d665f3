#pragma once
// The binary answer mirevo_leitor writes on its standard output, and the
// viewer's parser of it. The parser runs in the viewer's own process, so it
// trusts nothing: every length is checked before anything is allocated.
//
//   "MIRVLEI1"                      8 bytes, magic
//   u8  estado                      0 = exam follows, 1 = error text follows
//   error:  u32 n, n bytes          UTF-8 message
//   exam:   u32 elementos           then per element:
//             u16 n, n bytes        keyword (ASCII letters and digits)
//             u32 n, n bytes        UTF-8 value
//           u32 linhas, colunas, canais, quadros; u8 tipo
//           u64 n, n bytes          samples (n = product * bytes per sample)
//
// Integers are little endian. Nothing may follow the last field.

#include "exame.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace mirevo {

// A failure to obtain an exam; what() is the Brazilian Portuguese text shown
// after "Erro: ".
struct erro_leitura : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The answer itself is malformed or incomplete (as opposed to an error the
// reader reported): the caller may have a better explanation, such as the
// child's crash.
struct erro_resposta : erro_leitura {
    using erro_leitura::erro_leitura;
};

struct limites_protocolo {
    std::uint32_t max_elementos = 20000;
    std::uint32_t max_valor = 16u << 20;            // bytes per element value
    std::uint64_t max_texto_total = 64u << 20;      // bytes of all values together
    std::uint64_t max_pixels_bytes = 2ull << 30;    // the reader cannot hold more
};

// Writing side, used by the reader. Throw std::system_error on a write error.
void escrever_exame(int fd, const exame_lido& exame);
void escrever_erro(int fd, std::string_view mensagem);

// Where the parser takes its bytes from: a pipe, or memory in tests and
// fuzzing. ler() fills exactly n bytes or returns false at the end of input;
// it may throw erro_leitura (time limit, read error).
class fonte_bytes {
public:
    virtual ~fonte_bytes() = default;
    virtual bool ler(void* destino, std::size_t n) = 0;
    // True when no byte is left.
    virtual bool no_fim() = 0;
};

class fonte_memoria final : public fonte_bytes {
public:
    fonte_memoria(const void* dados, std::size_t tamanho)
        : p_(static_cast<const std::byte*>(dados)), resto_(tamanho) {}
    bool ler(void* destino, std::size_t n) override;
    bool no_fim() override { return resto_ == 0; }

private:
    const std::byte* p_;
    std::size_t resto_;
};

// Parses one complete answer. An error answer is thrown as erro_leitura with
// the reader's text; malformed input is thrown as erro_leitura too.
exame_lido interpretar_resposta(fonte_bytes& fonte, const limites_protocolo& limites = {});

} // namespace mirevo
