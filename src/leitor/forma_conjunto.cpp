#include "forma_conjunto.h"

#include "dados_pixel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unistd.h>

namespace mirevo {

namespace {

std::uint16_t u16(const unsigned char* b) { return std::uint16_t(b[0] | b[1] << 8); }
std::uint32_t u32(const unsigned char* b) { return std::uint32_t(u16(b)) | std::uint32_t(u16(b + 2)) << 16; }

struct grupo_meta {
    std::uint64_t fim = 0;  // where the data set starts
    std::string sintaxe;
};

// Walks the meta group (always explicit VR little endian) without trusting
// its group length, which some writers leave out or get wrong.
std::optional<grupo_meta> ler_grupo_meta(const arquivo_dicom& arquivo)
{
    unsigned char b[12];
    const int fd = arquivo.descritor();
    if (::pread(fd, b, 4, 128) != 4 || std::string_view(reinterpret_cast<char*>(b), 4) != "DICM") return std::nullopt;
    grupo_meta meta;
    std::uint64_t pos = 132;
    // A meta group holds a dozen elements; a longer run is not one.
    for (int i = 0; i < 64; ++i) {
        if (::pread(fd, b, 8, off_t(pos)) != 8 || u16(b) != 0x0002) {
            meta.fim = pos;
            return meta;
        }
        const std::string_view vr(reinterpret_cast<char*>(b + 4), 2);
        std::uint64_t inicio = pos + 8;
        std::uint64_t comprimento = u16(b + 6);
        if (vr_de_comprimento_longo(vr)) {
            if (::pread(fd, b + 8, 4, off_t(pos + 8)) != 4) return std::nullopt;
            inicio = pos + 12;
            comprimento = u32(b + 8);
        }
        if (comprimento == 0xffffffff || inicio + comprimento > arquivo.tamanho()) return std::nullopt;
        if (u16(b + 2) == 0x0010 && comprimento <= 64) {
            meta.sintaxe.resize(comprimento);
            if (::pread(fd, meta.sintaxe.data(), comprimento, off_t(inicio)) != ssize_t(comprimento)) return std::nullopt;
            while (!meta.sintaxe.empty() && (meta.sintaxe.back() == '\0' || meta.sintaxe.back() == ' '))
                meta.sintaxe.pop_back();
        }
        pos = inicio + comprimento;
    }
    return std::nullopt;
}

// An explicit VR element has two upper-case letters after its tag; in
// implicit VR those bytes are the low half of a length, which for a real
// first element is small.
bool parece_explicita(const unsigned char* b)
{
    return b[4] >= 'A' && b[4] <= 'Z' && b[5] >= 'A' && b[5] <= 'Z';
}

} // namespace

std::optional<E_TransferSyntax> forma_divergente(const arquivo_dicom& arquivo)
{
    const auto meta = ler_grupo_meta(arquivo);
    if (!meta || meta->sintaxe.empty()) return std::nullopt;
    const DcmXfer declarada(meta->sintaxe.c_str());
    if (declarada.getXfer() == EXS_Unknown || declarada.getStreamCompression() != ESC_none
        || declarada.getByteOrder() != EBO_LittleEndian)
        return std::nullopt;
    unsigned char b[6];
    if (::pread(arquivo.descritor(), b, sizeof b, off_t(meta->fim)) != ssize_t(sizeof b)) return std::nullopt;
    const bool explicita = parece_explicita(b);
    if (declarada.isExplicitVR() == explicita) return std::nullopt;
    return explicita ? EXS_LittleEndianExplicit : EXS_LittleEndianImplicit;
}

} // namespace mirevo
