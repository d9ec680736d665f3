/*
 * Turns one JPEG 2000 frame held in memory into interleaved samples of the type the data set
 * declares. The tile layout is screened first, then the leading bytes choose between a raw code
 * stream and a JP2 file, and OpenJPEG pulls its input through three callbacks that share one read
 * cursor. The header is compared with the declared geometry before decoding, and the planes are
 * interleaved only once they have been checked again. Failures found on the way are thrown through
 * danificado, while unique_ptr releases the OpenJPEG handles.
 */
#include "j2k.h"

#include "erro_leitura.h"
#include "nucleos.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace mirevo {

namespace {

// Being noreturn, it can close an if chain: past the signature test in decodificar_j2k, formato is
// known to be set.
[[noreturn]] void danificado(const std::string& motivo)
{
    throw erro_leitura("o arquivo está danificado: " + motivo);
}

// Read cursor over borrowed bytes, which must outlive the stream. The callbacks keep posicao at or
// below tamanho, so the subtractions in ler and pular cannot wrap.
struct memoria {
    const std::uint8_t* dados;
    std::size_t tamanho;
    std::size_t posicao = 0;
};

OPJ_SIZE_T ler(void* destino, OPJ_SIZE_T n, void* dados)
{
    auto* m = static_cast<memoria*>(dados);
    const std::size_t resto = m->tamanho - m->posicao;
    // OpenJPEG recognises the end of the data by this all-ones value, not by a count of 0.
    if (resto == 0) return static_cast<OPJ_SIZE_T>(-1);
    const std::size_t k = std::min<std::size_t>(n, resto);
    std::memcpy(destino, m->dados + m->posicao, k);
    m->posicao += k;
    return k;
}

OPJ_OFF_T pular(OPJ_OFF_T n, void* dados)
{
    auto* m = static_cast<memoria*>(dados);
    if (n < 0) return -1;
    // A skip beyond the end is shortened: with 10 bytes left, a request for 25 moves 10 and
    // reports 10.
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), m->tamanho - m->posicao);
    m->posicao += k;
    return static_cast<OPJ_OFF_T>(k);
}

OPJ_BOOL posicionar(OPJ_OFF_T n, void* dados)
{
    auto* m = static_cast<memoria*>(dados);
    // A position equal to tamanho is accepted; the next read then reports the end.
    if (n < 0 || static_cast<std::uint64_t>(n) > m->tamanho) return OPJ_FALSE;
    m->posicao = static_cast<std::size_t>(n);
    return OPJ_TRUE;
}

// Dropping the messages loses no failure, since decodificar_j2k tests the return values.
void calar(const char*, void*) {}

struct liberar_codec { void operator()(opj_codec_t* c) const { opj_destroy_codec(c); } };
struct liberar_fluxo { void operator()(opj_stream_t* s) const { opj_stream_destroy(s); } };
struct liberar_imagem { void operator()(opj_image_t* i) const { opj_image_destroy(i); } };

// Takes the pixel count from component 0 and applies it to each plane, so the caller must have
// checked that all planes exist and have that size. With 3 channels, pixel 2 of component 1 lands
// at index 2 * 3 + 1 = 7.
template <typename T>
void intercalar(const opj_image_t& imagem, std::uint32_t canais, std::vector<std::byte>& saida)
{
    const std::size_t pixels = std::size_t(imagem.comps[0].w) * imagem.comps[0].h;
    saida.resize(pixels * canais * sizeof(T));
    T* destino = reinterpret_cast<T*>(saida.data());
    for (std::uint32_t c = 0; c < canais; ++c) {
        const OPJ_INT32* origem = imagem.comps[c].data;
        for (std::size_t p = 0; p < pixels; ++p) destino[p * canais + c] = static_cast<T>(origem[p]);
    }
}

} // namespace

bool j2k_com_ladrilhos_abusivos(std::string_view f)
{
    // SOC, then SIZ: Lsiz, Rsiz, Xsiz, Ysiz, XOsiz, YOsiz, XTsiz, YTsiz,
    // XTOsiz, YTOsiz, all big endian.
    constexpr std::size_t inicio = 8;
    // Two markers, Lsiz and Rsiz take 8 bytes, and the eight 4-byte fields after them take 32.
    if (f.size() < inicio + 32 || f.substr(0, 4) != "\xff\x4f\xff\x51") return false;
    auto campo = [&](int i) {
        std::uint64_t v = 0;
        // The cast to an unsigned byte stops values from 0x80 up being sign-extended where char is
        // signed.
        for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<std::uint8_t>(f[inicio + 4 * i + k]);
        return v;
    };
    const std::uint64_t largura = campo(0), altura = campo(1);
    const std::uint64_t largura_ladrilho = campo(4), altura_ladrilho = campo(5);
    const std::uint64_t origem_x = campo(6), origem_y = campo(7);
    // Keeps the divisions below from dividing by zero and the unsigned subtractions from wrapping.
    if (largura_ladrilho == 0 || altura_ladrilho == 0 || origem_x >= largura || origem_y >= altura) return false;
    // Rounds up so that a partial tile counts: width 1000, origin 0 and tiles of 256 give 1255 /
    // 256 = 4.
    const std::uint64_t colunas = (largura - origem_x + largura_ladrilho - 1) / largura_ladrilho;
    const std::uint64_t linhas = (altura - origem_y + altura_ladrilho - 1) / altura_ladrilho;
    const std::uint64_t ladrilhos = colunas * linhas;  // each factor is below 2^32
    // Exactly 4096 tiles still pass, and so does a single tile of whatever size, as a tiny image
    // needs.
    return ladrilhos > maximo_ladrilhos_por_quadro || (ladrilhos > 1 && largura_ladrilho * altura_ladrilho < 32 * 32);
}

quadro_j2k decodificar_j2k(const std::vector<std::uint8_t>& fluxo, const atributos_pixels& g)
{
    const std::string_view bytes(reinterpret_cast<const char*>(fluxo.data()), fluxo.size());
    if (j2k_com_ladrilhos_abusivos(bytes)) danificado("a imagem JPEG 2000 declara ladrilhos demais");
    OPJ_CODEC_FORMAT formato;
    // The JP2 signature is given an explicit length because it starts with zero bytes, where a
    // plain literal would end.
    if (bytes.substr(0, 4) == "\xff\x4f\xff\x51") formato = OPJ_CODEC_J2K;
    else if (bytes.substr(0, 12) == std::string_view("\0\0\0\x0cjP  \r\n\x87\n", 12)) formato = OPJ_CODEC_JP2;
    else danificado("fluxo JPEG 2000 inválido");

    std::unique_ptr<opj_codec_t, liberar_codec> codec(opj_create_decompress(formato));
    opj_set_info_handler(codec.get(), calar, nullptr);
    opj_set_warning_handler(codec.get(), calar, nullptr);
    opj_set_error_handler(codec.get(), calar, nullptr);
    opj_dparameters_t parametros;
    opj_set_default_decoder_parameters(&parametros);
    if (!opj_setup_decoder(codec.get(), &parametros)) danificado("fluxo JPEG 2000 inválido");
    // Code blocks decode in parallel; a library built without threads
    // simply decodes on one core.
    opj_codec_set_threads(codec.get(), static_cast<int>(nucleos_decodificacao()));

    memoria m{fluxo.data(), fluxo.size()};
    std::unique_ptr<opj_stream_t, liberar_fluxo> entrada(opj_stream_create(64 * 1024, OPJ_TRUE));
    // No release function is passed, because m lives on this stack frame; it is declared before
    // the stream and so outlives it.
    opj_stream_set_user_data(entrada.get(), &m, nullptr);
    opj_stream_set_user_data_length(entrada.get(), fluxo.size());
    opj_stream_set_read_function(entrada.get(), ler);
    opj_stream_set_skip_function(entrada.get(), pular);
    opj_stream_set_seek_function(entrada.get(), posicionar);

    opj_image_t* bruta = nullptr;
    if (!opj_read_header(entrada.get(), codec.get(), &bruta)) {
        // The unique_ptr takes ownership only after a successful header read, so this path frees
        // the image by hand; a null pointer is accepted.
        opj_image_destroy(bruta);
        danificado("cabeçalho JPEG 2000 inválido");
    }
    std::unique_ptr<opj_image_t, liberar_imagem> imagem(bruta);
    // The header must describe the frame the data set declares before the
    // decoder allocates anything for it: a colour stream in a grey file
    // would otherwise open as its first component.
    if (imagem->numcomps != g.canais) danificado("o fluxo JPEG 2000 não corresponde à imagem declarada");
    // Subsampled components are refused because intercalar needs planes of equal size. Precision
    // may be below the allocated bits, as with 12 in 16, but not above.
    for (std::uint32_t c = 0; c < g.canais; ++c) {
        const opj_image_comp_t& comp = imagem->comps[c];
        if (comp.dx != 1 || comp.dy != 1 || imagem->x1 - imagem->x0 != g.colunas || imagem->y1 - imagem->y0 != g.linhas
            || comp.prec > g.alocados)
            danificado("o fluxo JPEG 2000 não corresponde à imagem declarada");
    }
    if (!opj_decode(codec.get(), entrada.get(), imagem.get()) || !opj_end_decompress(codec.get(), entrada.get()))
        danificado("não foi possível decodificar o JPEG 2000");
    // intercalar trusts these planes without bounds checks, so the decoded sizes are verified and
    // not just the header's.
    for (std::uint32_t c = 0; c < g.canais; ++c)
        if (imagem->comps[c].data == nullptr || imagem->comps[c].w != g.colunas || imagem->comps[c].h != g.linhas)
            danificado("não foi possível decodificar o JPEG 2000");

    quadro_j2k saida;
    // Without this information the flag stays false. The structure belongs to the caller and has
    // its own destroy function.
    if (opj_codestream_info_v2_t* info = opj_get_cstr_info(codec.get())) {
        saida.cores_transformadas = g.canais == 3 && info->m_default_tile_info.mct != 0;
        opj_destroy_cstr_info(&info);
    }
    switch (g.tipo) {
    case tipo_amostra::u8: intercalar<std::uint8_t>(*imagem, g.canais, saida.amostras); break;
    case tipo_amostra::i8: intercalar<std::int8_t>(*imagem, g.canais, saida.amostras); break;
    case tipo_amostra::u16: intercalar<std::uint16_t>(*imagem, g.canais, saida.amostras); break;
    case tipo_amostra::i16: intercalar<std::int16_t>(*imagem, g.canais, saida.amostras); break;
    case tipo_amostra::u32: intercalar<std::uint32_t>(*imagem, g.canais, saida.amostras); break;
    case tipo_amostra::i32: intercalar<std::int32_t>(*imagem, g.canais, saida.amostras); break;
    default: danificado("JPEG 2000 com amostras de ponto flutuante");
    }
    return saida;
}

} // namespace mirevo
