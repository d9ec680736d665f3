/*
 * Turns the pixel element at the stream's position into one finished frame. The transfer syntax
 * UID picks a codec family, and each family's branch leaves its samples in the same matriz_pixels.
 * From there all of them share one path: size check, bit adjustment, then palette or colour
 * conversion. That order matters, because each step relies on the layout the one before it leaves.
 */
#include "pixels.h"

#include "atributos_pixels.h"
#include "cores.h"
#include "dados_pixel.h"
#include "erro_leitura.h"
#include "htj2k.h"
#include "j2k.h"
#include "jpeg.h"
#include "jxl.h"
#include "rle.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>

#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

namespace mirevo {

namespace {

// Keeps bits [high bit - bits stored + 1, high bit] of each sample, as the
// low bits of the result, and extends the sign when the data is signed.
template <typename T>
void ajustar_bits_tipado(bytes_pixels& dados, unsigned armazenados, unsigned bit_alto, bool sinal)
{
    using U = std::make_unsigned_t<T>;
    // With 12 bits stored and high bit 15 the shift is 4: 0xABC5 becomes 0x0ABC, and for signed
    // data bit 11 is set, so the result is 0xFABC. With high bit 11 the shift is 0. A high bit too
    // low for the stored bits also gives 0, where the unsigned subtraction would wrap.
    const unsigned deslocamento = bit_alto + 1 >= armazenados ? bit_alto + 1 - armazenados : 0;
    const U mascara = static_cast<U>((U(1) << armazenados) - 1);
    for (std::size_t i = 0; i + sizeof(U) <= dados.size(); i += sizeof(U)) {
        U v;
        std::memcpy(&v, &dados[i], sizeof v);
        v = static_cast<U>((v >> deslocamento) & mascara);
        if (sinal && ((v >> (armazenados - 1)) & 1U)) v = static_cast<U>(v | static_cast<U>(~mascara));
        std::memcpy(&dados[i], &v, sizeof v);
    }
}

void ajustar_bits(matriz_pixels& m, const atributos_pixels& g)
{
    // When every allocated bit is stored there is nothing to mask or extend. This also keeps the
    // mask's shift below the allocated width.
    if (g.armazenados >= g.alocados || g.alocados == 1) return;
    switch (m.tipo) {
    case tipo_amostra::u8:
    case tipo_amostra::i8: ajustar_bits_tipado<std::uint8_t>(m.dados, g.armazenados, g.bit_alto, g.sinal); break;
    case tipo_amostra::u16:
    case tipo_amostra::i16: ajustar_bits_tipado<std::uint16_t>(m.dados, g.armazenados, g.bit_alto, g.sinal); break;
    case tipo_amostra::u32:
    case tipo_amostra::i32: ajustar_bits_tipado<std::uint32_t>(m.dados, g.armazenados, g.bit_alto, g.sinal); break;
    default: break;
    }
}

// Turns RR..GG..BB.. into RGBRGB... For two 8-bit pixels, the green of the second one moves from
// byte 1 * 2 + 1 = 3 to byte 1 * 3 + 1 = 4. Needs three full planes in m.dados, and works on a
// copy because source and target positions overlap.
void intercalar_planos(matriz_pixels& m)
{
    const std::size_t largura = bytes_por_amostra(m.tipo);
    const std::size_t pixels = std::size_t(m.linhas) * m.colunas;
    std::vector<std::byte> saida(m.dados.size());
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t p = 0; p < pixels; ++p)
            std::memcpy(&saida[(p * 3 + c) * largura], &m.dados[(c * pixels + p) * largura], largura);
    m.dados = std::move(saida);
}

enum class familia { nativa, jpeg, jpeg_ls, rle, j2k, jxl, outra };

// An empty UID, from a file without a meta group, counts as native. The suffixes are compared
// whole, so an unlisted syntax falls to outra, which decodificar_quadro refuses by name.
familia familia_de(const std::string& uid)
{
    const std::string jpeg = "1.2.840.10008.1.2.4.";
    if (uid.empty() || uid == "1.2.840.10008.1.2" || uid == "1.2.840.10008.1.2.1" || uid == "1.2.840.10008.1.2.1.99"
        || uid == "1.2.840.10008.1.2.2")
        return familia::nativa;
    if (uid == "1.2.840.10008.1.2.5") return familia::rle;
    if (uid.rfind(jpeg, 0) != 0) return familia::outra;
    const std::string resto = uid.substr(jpeg.size());
    if (resto == "50" || resto == "51" || resto == "57" || resto == "70") return familia::jpeg;
    if (resto == "80" || resto == "81") return familia::jpeg_ls;
    if (resto == "90" || resto == "91" || resto == "201" || resto == "202" || resto == "203") return familia::j2k;
    if (resto == "110" || resto == "111" || resto == "112") return familia::jxl;
    return familia::outra;
}

bool sintaxe_htj2k(const std::string& uid)
{
    return uid == "1.2.840.10008.1.2.4.201" || uid == "1.2.840.10008.1.2.4.202" || uid == "1.2.840.10008.1.2.4.203";
}

// DCMTK's own name is preferred; the family names serve for syntaxes that the linked DCMTK does
// not know.
std::string nome_da_codificacao(const std::string& uid)
{
    const DcmXfer sintaxe(uid.c_str());
    const bool conhecida = sintaxe.getXfer() != EXS_Unknown && sintaxe.getXferName() != nullptr;
    if (conhecida) return std::string(sintaxe.getXferName()) + " (" + uid + ")";
    if (familia_de(uid) == familia::j2k) return "High-Throughput JPEG 2000 (" + uid + ")";
    if (familia_de(uid) == familia::jxl) return "JPEG XL (" + uid + ")";
    return uid;
}

// DCMTK's codecs decode the frame as the only fragment of a pixel element
// built for it, so that the file's other frames are never loaded.
std::vector<std::byte> decodificar_com_dcmtk(DcmDataset& ds, const std::string& uid, std::vector<std::uint8_t> fluxo,
                                             const atributos_pixels& g)
{
    // DICOM values have even length, so an odd stream gets one zero byte at its end.
    if (fluxo.size() % 2 != 0) fluxo.push_back(0);
    auto* sequencia = new DcmPixelSequence(DCM_PixelSequenceTag);
    // The first item of an encapsulated sequence is the offset table, left empty here; the frame's
    // data must be the second.
    sequencia->insert(new DcmPixelItem(DCM_PixelItemTag));
    auto* fragmento = new DcmPixelItem(DCM_PixelItemTag);
    sequencia->insert(fragmento);
    if (fragmento->putUint8Array(fluxo.data(), static_cast<unsigned long>(fluxo.size())).bad()) throw std::bad_alloc();
    // The fragment holds its own copy by now, so this one is released before the decoder needs
    // memory.
    fluxo = {};
    auto* pixels = new DcmPixelData(DCM_PixelData);
    pixels->putOriginalRepresentation(DcmXfer(uid.c_str()).getXfer(), nullptr, sequencia);
    ds.insert(pixels, true);
    // The data set now holds this one frame only, so its frame count has to agree. The caller read
    // the original count into g beforehand.
    ds.putAndInsertString(DCM_NumberOfFrames, "1");

    // Rounded up to an even size for the decoder: a frame of 25 bytes gets a buffer of 26 and is
    // cut back to 25 below.
    std::vector<std::byte> saida(static_cast<std::size_t>(g.bytes_quadro() + g.bytes_quadro() % 2));
    Uint32 fragmento_inicial = 0;
    OFString cor;
    const OFCondition c = pixels->getUncompressedFrame(&ds, 0, fragmento_inicial, saida.data(),
                                                      static_cast<Uint32>(saida.size()), cor, nullptr);
    if (c.bad()) {
        if (c == EC_MemoryExhausted) throw std::bad_alloc();
        throw erro_leitura("o arquivo está danificado: não foi possível decodificar " + nome_da_codificacao(uid));
    }
    saida.resize(static_cast<std::size_t>(g.bytes_quadro()));
    return saida;
}

// como_declarado leaves the decision to the photometric interpretation; the other two override it.
enum class cores { como_declarado, rgb, ybr };

// The colour space of three-channel data as decoded: what the stream says
// for lossy JPEG and transformed JPEG 2000, RGB from JPEG XL (recompressed
// JPEG included), the declaration otherwise.
cores espaco_de_cor(const atributos_pixels& g, familia f, const std::vector<std::uint8_t>& fluxo, bool j2k_rgb)
{
    if (g.canais != 3) return cores::como_declarado;
    if (f == familia::jxl) return cores::rgb;
    if (f == familia::j2k && (j2k_rgb || g.fotometrica == "YBR_ICT" || g.fotometrica == "YBR_RCT")) return cores::rgb;
    // A stream that does not settle its colour space gives an empty optional and falls through to
    // the declaration.
    if (f == familia::jpeg)
        if (const auto ycbcr = jpeg_em_ycbcr(std::string_view(reinterpret_cast<const char*>(fluxo.data()), fluxo.size())))
            return *ycbcr ? cores::ybr : cores::rgb;
    return cores::como_declarado;
}

} // namespace

matriz_pixels decodificar_quadro(DcmDataset& ds, const std::string& uid, DcmInputStream& fluxo, std::uint32_t quadro,
                                 bool tamanho_conhecido)
{
    const DcmXfer sintaxe(ds.getOriginalXfer());
    const familia f = familia_de(uid);
    const elemento_pixel e = ler_cabecalho_pixel(fluxo, sintaxe);
    if (e.encapsulado && f == familia::nativa) throw erro_leitura("o arquivo está danificado: dados de pixel sem comprimento");
    const atributos_pixels g = ler_atributos_pixels(ds, e.elemento);
    // Frames count from zero: with 3 declared, 0 to 2 are accepted.
    if (quadro >= g.quadros) throw erro_leitura("o quadro pedido não existe");

    matriz_pixels m;
    m.linhas = g.linhas;
    m.colunas = g.colunas;
    m.canais = g.canais;
    m.tipo = g.tipo;
    cores cor = cores::como_declarado;
    // Native data holds every declared frame (its length is checked against
    // them); encapsulated data may hold fewer than it declares.
    std::uint32_t quadros = g.quadros;
    if (!e.encapsulado) {
        m.dados = ler_quadro_nativo(fluxo, sintaxe, e, g, quadro, tamanho_conhecido);
        if (g.fotometrica == "YBR_FULL_422" && g.canais == 3) {
            if (m.tipo != tipo_amostra::u8) throw erro_leitura("o arquivo está danificado: YBR_FULL_422 sem compressão exige 8 bits");
            expandir_422(m);
        } else if (g.canais == 3 && g.planar == 1) {
            intercalar_planos(m);
        }
    } else if (f == familia::j2k) {
        const quadro_encapsulado lido = ler_quadro_encapsulado(fluxo, g, quadro);
        const std::vector<std::uint8_t>& fluxo_quadro = lido.fluxo;
        quadros = lido.quadros;
        // The HTJ2K decoder may decline a stream by returning nothing; the general JPEG 2000
        // decoder then takes the same bytes.
        std::optional<quadro_j2k> rapido = sintaxe_htj2k(uid) ? decodificar_htj2k(fluxo_quadro, g) : std::nullopt;
        quadro_j2k q = rapido ? std::move(*rapido) : decodificar_j2k(fluxo_quadro, g);
        m.dados = std::move(q.amostras);
        cor = espaco_de_cor(g, f, fluxo_quadro, q.cores_transformadas);
    } else if (f == familia::jxl) {
        const quadro_encapsulado lido = ler_quadro_encapsulado(fluxo, g, quadro);
        quadros = lido.quadros;
        m.dados = decodificar_jxl(lido.fluxo, g);
        cor = espaco_de_cor(g, f, lido.fluxo, false);
    } else if (f == familia::jpeg || f == familia::jpeg_ls || f == familia::rle) {
        quadro_encapsulado lido = ler_quadro_encapsulado(fluxo, g, quadro);
        std::vector<std::uint8_t> fluxo_quadro = std::move(lido.fluxo);
        quadros = lido.quadros;
        if (f == familia::rle) {
            // Has to run before DCMTK's decoder gets the stream, since it checks the segment
            // offsets and lengths.
            verificar_rle(fluxo_quadro, g);
        } else {
            const auto d = dimensoes_do_jpeg(std::string_view(reinterpret_cast<const char*>(fluxo_quadro.data()), fluxo_quadro.size()));
            if (d && (d->linhas != g.linhas || d->colunas != g.colunas))
                throw erro_leitura("o arquivo está danificado: o fluxo JPEG não corresponde à imagem declarada");
        }
        // Must come before the next line, which moves the stream away.
        cor = espaco_de_cor(g, f, fluxo_quadro, false);
        m.dados = decodificar_com_dcmtk(ds, uid, std::move(fluxo_quadro), g);
        // The codecs give back planes as the data set declares them.
        if (g.canais == 3 && g.planar == 1) intercalar_planos(m);
    } else {
        throw erro_leitura("a codificação " + nome_da_codificacao(uid) + " não é suportada");
    }
    // Every branch meets here, so the steps below can count on a full frame of interleaved
    // samples.
    if (m.dados.size() != m.total_amostras() * bytes_por_amostra(m.tipo))
        throw erro_leitura("o arquivo está danificado: os dados de pixel não correspondem à imagem declarada");
    ajustar_bits(m, g);

    const std::string& pi = g.fotometrica;
    // The palette step replaces the whole matrix, so the frame numbers are set only after it.
    // cores::rgb matches none of these conditions: a JPEG XL frame declared YBR_FULL_422 stays as
    // decoded, while a JPEG found to be YCbCr is converted even if declared RGB.
    if (g.canais == 1 && pi == "PALETTE COLOR") m = aplicar_paleta(m, ds);
    else if (cor == cores::ybr || (cor == cores::como_declarado && g.canais == 3 && (pi == "YBR_FULL" || pi == "YBR_FULL_422")))
        ybr_para_rgb(m, static_cast<int>(g.armazenados), false);
    else if (cor == cores::como_declarado && g.canais == 3 && (pi == "YBR_PARTIAL_422" || pi == "YBR_PARTIAL_420"))
        ybr_para_rgb(m, static_cast<int>(g.armazenados), true);
    // The samples are one frame; the viewer is told which, and how many
    // the file holds.
    m.quadros = quadros;
    m.quadro = quadro;
    return m;
}

} // namespace mirevo
