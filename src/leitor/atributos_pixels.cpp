/*
 * Turns a data set's image attributes into one checked description of its pixels.
 * ler_atributos_pixels reads mandatory values through obrigatorio, which throws when one is
 * absent, and the others through opcional, which falls back to a default. It then derives the
 * sample type and refuses impossible combinations before computing frame sizes, so the size limit
 * is tested on consistent values. The stored and decoded sizes are separate because packing and
 * chroma subsampling make them differ.
 */
#include "atributos_pixels.h"

#include "erro_leitura.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include <charconv>

namespace mirevo {

namespace {

// Being noreturn lets tipo_de end its default case without a value.
[[noreturn]] void danificado(const std::string& motivo)
{
    throw erro_leitura("o arquivo está danificado: " + motivo);
}

std::uint16_t obrigatorio(DcmDataset& ds, const DcmTagKey& tag, const char* nome)
{
    Uint16 v = 0;
    if (ds.findAndGetUint16(tag, v).bad()) danificado(std::string("falta ") + nome);
    return v;
}

std::uint16_t opcional(DcmDataset& ds, const DcmTagKey& tag, std::uint16_t padrao)
{
    Uint16 v = 0;
    return ds.findAndGetUint16(tag, v).good() ? v : padrao;
}

std::uint32_t numero_de_quadros(DcmDataset& ds)
{
    OFString texto;
    // An absent or blank count means a single frame; a count that is present but malformed is
    // refused.
    if (ds.findAndGetOFString(DCM_NumberOfFrames, texto).bad()) return 1;
    std::string_view s(texto.c_str(), texto.size());
    while (!s.empty() && (s.front() == ' ' || s.front() == '+')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    if (s.empty()) return 1;
    std::uint32_t n = 0;
    // from_chars takes no leading plus or blanks, which is why they are stripped above. It stops
    // at the first foreign character, so "12x" leaves fim short of the end and is refused, as are
    // zero and a number too large for 32 bits.
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (erro != std::errc() || fim != s.data() + s.size() || n == 0) danificado("número de quadros inválido");
    return n;
}

tipo_amostra tipo_de(unsigned alocados, bool sinal, std::uint16_t elemento)
{
    // The float elements fix the type by themselves; bits allocated and sign count only for
    // integer pixels.
    if (elemento == 0x0008) return tipo_amostra::f32;
    if (elemento == 0x0009) return tipo_amostra::f64;
    switch (alocados) {
    // One-bit samples are held one per byte once unpacked.
    case 1: return tipo_amostra::u8;
    case 8: return sinal ? tipo_amostra::i8 : tipo_amostra::u8;
    case 16: return sinal ? tipo_amostra::i16 : tipo_amostra::u16;
    case 32: return sinal ? tipo_amostra::i32 : tipo_amostra::u32;
    default: danificado("bits alocados inválidos (" + std::to_string(alocados) + ")");
    }
}

} // namespace

std::uint64_t atributos_pixels::bits_quadro_gravado() const
{
    const std::uint64_t pixels = std::uint64_t(linhas) * colunas;
    // In 4:2:2 two pixels share one pair of chroma samples: 2 Y + Cb + Cr is four samples for two
    // pixels, not six.
    const std::uint64_t amostras = fotometrica == "YBR_FULL_422" && canais == 3 ? pixels * 2 : pixels * canais;
    return amostras * alocados;
}

std::uint64_t atributos_pixels::bytes_quadro() const
{
    // A one-bit frame of 8 x 10 pixels is 80 bits stored but 80 bytes here.
    return std::uint64_t(linhas) * colunas * canais * bytes_por_amostra(tipo);
}

atributos_pixels ler_atributos_pixels(DcmDataset& ds, std::uint16_t elemento)
{
    atributos_pixels g;
    g.linhas = obrigatorio(ds, DCM_Rows, "Rows");
    g.colunas = obrigatorio(ds, DCM_Columns, "Columns");
    g.canais = opcional(ds, DCM_SamplesPerPixel, 1);
    // The float elements imply their own width, so BitsAllocated is required only for integer
    // Pixel Data.
    g.alocados = elemento == 0x0008 ? 32 : elemento == 0x0009 ? 64 : obrigatorio(ds, DCM_BitsAllocated, "BitsAllocated");
    // Each default builds on the value before it: 16 allocated alone gives 16 stored and high bit
    // 15, so the order of these reads matters.
    g.armazenados = opcional(ds, DCM_BitsStored, static_cast<std::uint16_t>(g.alocados));
    g.bit_alto = opcional(ds, DCM_HighBit, static_cast<std::uint16_t>(g.armazenados - 1));
    g.sinal = elemento == 0x0010 && opcional(ds, DCM_PixelRepresentation, 0) == 1;
    g.planar = opcional(ds, DCM_PlanarConfiguration, 0) == 1 ? 1 : 0;
    OFString pi;
    g.fotometrica = ds.findAndGetOFString(DCM_PhotometricInterpretation, pi).good() ? pi.c_str() : "";
    // The checks and sizes below compare this name, so an absent one is filled in from the channel
    // count.
    if (g.fotometrica.empty()) g.fotometrica = g.canais == 3 ? "RGB" : "MONOCHROME2";
    g.quadros = numero_de_quadros(ds);
    g.tipo = tipo_de(g.alocados, g.sinal, elemento);

    if (g.linhas == 0 || g.colunas == 0) danificado("a imagem não tem linhas ou colunas");
    if (g.canais != 1 && g.canais != 3) danificado("amostras por pixel inválidas (" + std::to_string(g.canais) + ")");
    // The stored bits must fit below and including the high bit: 12 stored with high bit 11
    // passes, with high bit 10 only 11 positions exist and it is refused.
    if (g.armazenados == 0 || g.armazenados > g.alocados || g.bit_alto >= g.alocados || g.bit_alto + 1 < g.armazenados)
        danificado("bits armazenados inválidos");

    // One decoded frame, and the RGB a palette turns it into, is bounded
    // before anything is allocated for it: far above any real radiograph,
    // mammogram or CT, far below what would stall the reader and the viewer.
    const bool paleta = g.fotometrica == "PALETTE COLOR" && g.canais == 1;
    // A palette index expands to three samples of two bytes. The product is taken in 64 bits: two
    // 16-bit dimensions and at most 24 bytes per pixel can't overflow it.
    const std::uint64_t saida = std::uint64_t(g.linhas) * g.colunas * (paleta ? 3 * 2 : g.canais * bytes_por_amostra(g.tipo));
    // The stored frame is tested too, as it can be the larger: 64-bit samples under a palette take
    // 8 bytes stored against 6 in the output.
    if (saida > maximo_bytes_quadro || g.bits_quadro_gravado() / 8 > maximo_bytes_quadro)
        throw erro_leitura("a imagem é grande demais para exibir (" + std::to_string(g.colunas) + " x "
                           + std::to_string(g.linhas) + ")");
    return g;
}

} // namespace mirevo
