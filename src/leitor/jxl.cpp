/*
 * Decodes one JPEG XL frame in a libjxl event loop: the header is checked against the declared
 * image, the output buffer is sized and filled, and the samples then return to the range of their
 * own bit depth. alocar and liberar serve both the decoder and its thread runner and charge one
 * shared orcamento, whose esgotado flag tells a decode that ran out of memory from a damaged
 * stream.
 */
#include "jxl.h"

#include "erro_leitura.h"
#include "nucleos.h"

#include <jxl/decode.h>
#include <jxl/decode_cxx.h>
#include <jxl/thread_parallel_runner.h>
#include <jxl/thread_parallel_runner_cxx.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace mirevo {

namespace {

[[noreturn]] void danificado(const std::string& motivo)
{
    throw erro_leitura("o arquivo está danificado: " + motivo);
}

// libjxl's working memory, counted across its threads. A small stream can
// describe work that needs far more memory than its frame; past this the
// decode fails as out of memory, inside the reader's address space.
constexpr std::size_t memoria_jxl = 1ull << 30;
// Room in front of each block for its size, which liberar needs because libjxl hands back only the
// pointer. A full alignment unit keeps the address given out as aligned as malloc's own.
constexpr std::size_t cabecalho_bloco = alignof(std::max_align_t);

struct orcamento {
    std::atomic<std::size_t> usado{0};
    std::atomic<bool> esgotado{false};
};

void* alocar(void* opaco, std::size_t n)
{
    auto* o = static_cast<orcamento*>(opaco);
    // The bytes are reserved before malloc, so threads allocating at once cannot pass the limit
    // together. With 1000 MiB in use, a request for 100 MiB makes 1100, over 1024, and is taken
    // back. A request above the whole limit is refused before it is added, so there is nothing to
    // subtract for it.
    if (n > memoria_jxl || o->usado.fetch_add(n) + n > memoria_jxl) {
        if (n <= memoria_jxl) o->usado.fetch_sub(n);
        o->esgotado = true;
        return nullptr;
    }
    auto* bloco = static_cast<char*>(std::malloc(n + cabecalho_bloco));
    if (bloco == nullptr) {
        o->usado.fetch_sub(n);
        o->esgotado = true;
        return nullptr;
    }
    std::memcpy(bloco, &n, sizeof n);
    return bloco + cabecalho_bloco;
}

void liberar(void* opaco, void* p)
{
    if (p == nullptr) return;
    char* bloco = static_cast<char*>(p) - cabecalho_bloco;
    std::size_t n;
    std::memcpy(&n, bloco, sizeof n);
    static_cast<orcamento*>(opaco)->usado.fetch_sub(n);
    std::free(bloco);
}

void conferir_cabecalho(const JxlBasicInfo& info, const atributos_pixels& g, unsigned bits_saida)
{
    if (info.xsize != g.colunas || info.ysize != g.linhas || info.num_color_channels != g.canais)
        danificado("o fluxo JPEG XL não corresponde à imagem declarada");
    // Only integer samples of 1 to bits_saida bits pass: reduzir_escala shifts by this count, and
    // its result must fit the output type.
    if (info.exponent_bits_per_sample != 0 || info.bits_per_sample == 0 || info.bits_per_sample > bits_saida)
        danificado("o fluxo JPEG XL não corresponde à imagem declarada");
}

// libjxl gives integer samples scaled to the whole output type; samples of
// fewer bits go back to their own range, exactly for lossless streams.
template <typename T>
void reduzir_escala(std::vector<std::byte>& amostras, unsigned bits)
{
    constexpr std::uint64_t cheio = T(~T(0));
    // For 12 bits in a 16-bit type maximo is 4095 and cheio 65535: a stored 1 arrives as 16, and
    // (16 * 4095 + 32767) / 65535 gives 1 again. Adding half of cheio rounds to the nearest value.
    const std::uint64_t maximo = (std::uint64_t(1) << bits) - 1;
    if (maximo == cheio) return;
    for (std::size_t i = 0; i + sizeof(T) <= amostras.size(); i += sizeof(T)) {
        T v;
        std::memcpy(&v, &amostras[i], sizeof v);
        v = static_cast<T>((v * maximo + cheio / 2) / cheio);
        std::memcpy(&amostras[i], &v, sizeof v);
    }
}

} // namespace

std::vector<std::byte> decodificar_jxl(const std::vector<std::uint8_t>& fluxo, const atributos_pixels& g)
{
    const bool oito_bits = g.tipo == tipo_amostra::u8 || g.tipo == tipo_amostra::i8;
    if (!oito_bits && g.tipo != tipo_amostra::u16 && g.tipo != tipo_amostra::i16)
        danificado("JPEG XL com amostras de mais de 16 bits");
    const unsigned bits_saida = oito_bits ? 8 : 16;
    const JxlPixelFormat formato{g.canais, oito_bits ? JXL_TYPE_UINT8 : JXL_TYPE_UINT16, JXL_NATIVE_ENDIAN, 0};

    // Declared before the decoder and the runner so that it is destroyed after them: both still
    // call liberar on it as they go.
    orcamento gasto;
    const JxlMemoryManager memoria{&gasto, alocar, liberar};
    const JxlDecoderPtr decodificador = JxlDecoderMake(&memoria);
    const JxlThreadParallelRunnerPtr threads = JxlThreadParallelRunnerMake(&memoria, nucleos_decodificacao());
    if (!decodificador || !threads) throw std::bad_alloc();
    JxlDecoder* d = decodificador.get();
    if (JxlDecoderSetParallelRunner(d, JxlThreadParallelRunner, threads.get()) != JXL_DEC_SUCCESS
        || JxlDecoderSubscribeEvents(d, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS
        // The samples as stored, whatever orientation the stream records.
        || JxlDecoderSetKeepOrientation(d, JXL_TRUE) != JXL_DEC_SUCCESS
        || JxlDecoderSetInput(d, fluxo.data(), fluxo.size()) != JXL_DEC_SUCCESS)
        danificado("não foi possível decodificar o JPEG XL");
    // The input stays open, so that a cut stream asks for more instead of
    // failing like a damaged one.

    std::vector<std::byte> amostras;
    unsigned bits = bits_saida;
    for (;;) {
        const JxlDecoderStatus estado = JxlDecoderProcessInput(d);
        if (estado == JXL_DEC_BASIC_INFO) {
            JxlBasicInfo info;
            if (JxlDecoderGetBasicInfo(d, &info) != JXL_DEC_SUCCESS) danificado("cabeçalho JPEG XL inválido");
            conferir_cabecalho(info, g, bits_saida);
            bits = info.bits_per_sample;
        } else if (estado == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            std::size_t tamanho = 0;
            // The buffer gets the size the data set declares, not one that only the stream claims.
            // libjxl writes through the pointer set below, so amostras must not be resized again
            // before the frame is complete.
            if (JxlDecoderImageOutBufferSize(d, &formato, &tamanho) != JXL_DEC_SUCCESS
                || tamanho != g.bytes_quadro())
                danificado("o fluxo JPEG XL não corresponde à imagem declarada");
            amostras.resize(tamanho);
            if (JxlDecoderSetImageOutBuffer(d, &formato, amostras.data(), amostras.size()) != JXL_DEC_SUCCESS)
                danificado("não foi possível decodificar o JPEG XL");
        } else if (estado == JXL_DEC_FULL_IMAGE) {
            // One frame per code stream: anything after it is not needed.
            break;
        } else if (estado == JXL_DEC_NEED_MORE_INPUT) {
            throw erro_leitura("o arquivo está incompleto");
        } else {
            // A refused allocation reaches this point as an ordinary decoder error; the flag is
            // what separates it from damage.
            if (gasto.esgotado) throw std::bad_alloc();
            danificado("não foi possível decodificar o JPEG XL");
        }
    }
    if (amostras.empty()) danificado("não foi possível decodificar o JPEG XL");
    if (oito_bits) reduzir_escala<std::uint8_t>(amostras, bits);
    else reduzir_escala<std::uint16_t>(amostras, bits);
    return amostras;
}

} // namespace mirevo
