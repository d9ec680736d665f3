#pragma once
// Sizes both ends of the wire format hold each other to: the reader stays
// below them, the viewer refuses anything above them.

#include <cstddef>
#include <cstdint>

namespace mirevo {

// Longer paths cannot be opened anyway (PATH_MAX).
inline constexpr std::size_t max_caminho_pedido = 4096;
// Frames one request may ask for: a film's next second or so.
inline constexpr std::uint32_t max_quadros_pedido = 64;
// Files one header request may name: the reader opens them all before it
// locks itself, within its 16 descriptors.
inline constexpr std::uint32_t max_cabecalhos_pedido = 8;

// Records of each level a DICOMDIR's listing keeps: past this, a tree
// stops being something to scroll through.
inline constexpr std::uint32_t max_registros_cd = 20000;
// Each text of a DICOMDIR's record: a name or description of a kilobyte is
// already past anything a row can show, and a file ID past what a CD holds.
inline constexpr std::size_t max_texto_dicomdir = 1024;

// One decoded frame, the only pixels an answer carries (rows x columns x
// samples x bytes per sample, a palette's RGB included): far above any
// real radiograph, mammogram or CT, far below what would stall the reader
// and the viewer. The reader refuses a larger frame; the viewer a larger
// answer.
inline constexpr std::uint64_t max_bytes_quadro = 512ull << 20;

// The reader's RLIMIT_FSIZE. Its samples go into the viewer's memfd, which
// counts as a file: a reader a file has taken over can write no more than
// the largest answer, and a megabyte over it leaves room for a page
// rounded up and nothing else.
inline constexpr std::uint64_t max_arquivo_leitor = max_bytes_quadro + (1u << 20);

struct limites_protocolo {
    std::uint32_t max_elementos = 20000;
    std::uint32_t max_registros_dicomdir = 100000;  // per level
    std::uint32_t max_valor = 16u << 20;            // bytes per element value
    std::uint64_t max_texto_total = 64u << 20;      // bytes of all values together
    std::uint64_t max_pixels_bytes = max_bytes_quadro;
};

} // namespace mirevo
