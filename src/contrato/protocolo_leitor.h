#pragma once
// The wire format between the viewer and mirevo_leitor, both ways.
//
// The request the viewer writes on the reader's standard input:
//
//   "MIRVPED2"                      8 bytes, magic
//   u32 quadro                      first frame to decode, 0-based
//   u32 quantos                     frames to decode from there on
//   u32 n, n bytes                  path of the file (raw bytes, no NUL)
//
// The answer the reader writes on its standard output. Its parser runs in
// the viewer's own process, so it trusts nothing: every length is checked
// before anything is allocated.
//
//   "MIRVLEI2"                      8 bytes, magic
//   u8  estado                      0 = exam follows, 1 = error text follows
//   error:  u32 n, n bytes          UTF-8 message
//   exam:   u32 elementos           then per element:
//             u16 n, n bytes        keyword (see palavra_chave_valida)
//             u32 n, n bytes        UTF-8 value (malformed sequences read as U+FFFD)
//           u32 linhas, colunas, canais
//           u32 quadros, quadro     frames in the file; the one sent (< quadros)
//           u8  tipo
//           u8  via                 0 = samples follow here, 1 = in the shared memory
//           u64 n                   bytes of samples of one frame
//           via 0: n bytes          the samples
//
// A request for frame quadro_dicomdir asks instead for the images a DICOMDIR
// names; its answer may also be:
//
//   u8  estado = 2                  a list of files follows
//   u32 arquivos, then per file:
//     u32 n, n bytes                Referenced File ID as stored (components
//                                   joined by a backslash)
//
// Integers are little endian. Nothing may follow the last field of any.

#include "erro_leitura.h"
#include "exame.h"
#include "limites_protocolo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirevo {

// The answer itself is malformed or incomplete (as opposed to an error the
// reader reported): the caller may have a better explanation, such as the
// child's crash.
struct erro_resposta : erro_leitura {
    using erro_leitura::erro_leitura;
};

// The request is malformed: the reader refuses it.
struct erro_pedido : erro_leitura {
    using erro_leitura::erro_leitura;
};

// Frames `quadro` to `quadro + quantos - 1` of the file at `caminho`. With
// more than one, the reader answers once per frame, in order, all with the
// samples inline, and stops after the first error answer.
struct pedido_leitura {
    std::uint32_t quadro = 0;
    std::string caminho;
    std::uint32_t quantos = 1;
};

// A key of the answer's data set: a dictionary keyword as DCMTK spells it.
// Retired elements carry an underscore ("RETIRED_OtherPatientIDs") and the
// longest keywords run past 64 characters.
bool palavra_chave_valida(std::string_view chave);

// Where the samples of an exam answer travel.
enum class via_pixels : std::uint8_t {
    resposta = 0,   // inline, after the header
    memoria = 1,    // written by the reader into the memfd the viewer gave it
};

// The request in one buffer, so that a single write() puts it in the pipe
// whole. Throws erro_pedido for an empty or too long path or one with a NUL,
// or a count of frames of 0, above max_quadros_pedido, or of several with
// the DICOMDIR listing or past the largest index.
std::string codificar_pedido(const pedido_leitura& pedido);

// Writing side of the answer, used by the reader. Throw std::system_error on
// a write error. With `fd_pixels` >= 0 the samples are written there (the
// viewer's memfd) and the answer carries only their length.
void escrever_exame(int fd, const exame_lido& exame, int fd_pixels = -1);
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

// Parses one complete request, strictly: wrong magic, a length out of range,
// a NUL in the path, missing or trailing bytes all throw erro_pedido.
pedido_leitura interpretar_pedido(fonte_bytes& fonte);

struct resposta_leitor {
    exame_lido exame;
    via_pixels via = via_pixels::resposta;
    // Declared length of the samples; with via::memoria exame.pixels.dados is
    // still empty and the caller must find exactly this many bytes there.
    std::uint64_t bytes_pixels = 0;
};

// Parses one complete answer. An error answer is thrown as erro_leitura with
// the reader's text; malformed input is thrown as erro_resposta. Unless
// `ultima`, more answers of the same request may follow an exam.
resposta_leitor interpretar_resposta(fonte_bytes& fonte, const limites_protocolo& limites = {}, bool ultima = true);

// DICOMDIR listing: the reader parses the directory, the viewer only reads
// text back. The files reach the caller of cliente_leitor::ler in an exam
// without pixels whose data set maps "Arquivo1", "Arquivo2"... (in the
// directory's order) to each Referenced File ID.
inline constexpr std::uint32_t quadro_dicomdir = 0xFFFFFFFFu;
void escrever_arquivos(int fd, const std::vector<std::string>& arquivos);
std::vector<std::string> arquivos_referenciados(const exame_lido& resposta);

} // namespace mirevo
