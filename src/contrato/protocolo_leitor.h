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
// A request for frame quadro_dicomdir asks instead for the records a
// DICOMDIR names, each level's sent once; its answer may also be:
//
//   u8  estado = 2                  a directory follows
//   u32 pacientes, then each:       2 x (u32 n, n bytes): name, ID
//   u32 estudos, then each:         u32 paciente, 2 texts: date, description
//   u32 series, then each:          u32 estudo, 3 texts: modality, number,
//                                   description
//   u32 registros, then each:       u32 serie, 3 texts: record type, file ID
//                                   (bytes as stored), instance number
//   u8  limitado                    1 when records were left out
//   u32 n, n bytes                  what could not be placed, or nothing
//
// An index names a record of the level above, from 1; 0 means none.
//
// A request for frame quadro_cabecalho asks for the data elements alone,
// no pixel decoded (what ordering a series needs of each file), of up to
// max_cabecalhos_pedido files: `quantos` paths, separated by a NUL byte in
// the path field. It gets one answer per file, in order, each an error or:
//
//   u8  estado = 3                  the elements follow
//   u32 elementos                   then each as in an exam answer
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
// samples inline, and stops after the first error answer. A batch stays
// below quadro_cabecalho and quadro_dicomdir, which ask for one answer.
struct pedido_leitura {
    std::uint32_t quadro = 0;
    std::string caminho;
    std::uint32_t quantos = 1;
    // With quadro_cabecalho, the files after `caminho` (quantos - 1 of them).
    std::vector<std::string> outros_caminhos = {};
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
// the DICOMDIR listing, or past the largest index; or for headers, a count
// that is not the number of paths or is above max_cabecalhos_pedido.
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
// `ultima`, more answers of the same request may follow an exam, a header
// or an error. A header
// answer comes back as an exam without pixels (no rows, no samples).
resposta_leitor interpretar_resposta(fonte_bytes& fonte, const limites_protocolo& limites = {}, bool ultima = true);

// DICOMDIR listing: the reader parses the directory, the viewer only reads
// text back. Each record of the patient, study and series levels is listed
// once, and the ones below refer to it by index (from 1; 0 when a record has
// none above it). The texts are UTF-8, the file ID the bytes stored.
struct paciente_dicomdir {
    std::string nome;  // 0010,0010
    std::string id;    // 0010,0020
    bool operator==(const paciente_dicomdir&) const = default;
};
struct estudo_dicomdir {
    std::uint32_t paciente = 0;
    std::string data;       // 0008,0020
    std::string descricao;  // 0008,1030
    bool operator==(const estudo_dicomdir&) const = default;
};
struct serie_dicomdir {
    std::uint32_t estudo = 0;
    std::string modalidade;  // 0008,0060
    std::string numero;      // 0020,0011
    std::string descricao;   // 0008,103E
    bool operator==(const serie_dicomdir&) const = default;
};
// A record that names a file: an image, a report, a presentation state...
struct registro_dicomdir {
    std::uint32_t serie = 0;
    std::string tipo;              // 0004,1430 Directory Record Type, as stored ("IMAGE", "SR DOCUMENT")
    std::string arquivo;           // 0004,1500 Referenced File ID, components joined by a backslash
    std::string numero_instancia;  // 0020,0013
    bool operator==(const registro_dicomdir&) const = default;
};
struct dicomdir_lido {
    std::vector<paciente_dicomdir> pacientes;
    std::vector<estudo_dicomdir> estudos;
    std::vector<serie_dicomdir> series;
    std::vector<registro_dicomdir> registros;  // in the directory's order
    bool limitado = false;  // more records than the listing holds
    std::string falha;      // what could not be placed, one sentence; empty when nothing
    bool operator==(const dicomdir_lido&) const = default;
};

// The directory reaches the caller of cliente_leitor::ler as an exam without
// pixels whose data set holds each field under its own key; dicomdir_de
// gives it back.
inline constexpr std::uint32_t quadro_dicomdir = 0xFFFFFFFFu;
inline constexpr std::uint32_t quadro_cabecalho = 0xFFFFFFFEu;
void escrever_cabecalho(int fd, const conjunto_exame& ds);
void escrever_dicomdir(int fd, const dicomdir_lido& diretorio);
dicomdir_lido dicomdir_de(const exame_lido& resposta);

} // namespace mirevo
