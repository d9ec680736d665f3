#include "pixels.h"

#include "cores.h"
#include "jpeg.h"

#include <gdcmPhotometricInterpretation.h>
#include <gdcmPixelFormat.h>
#include <gdcmSequenceOfFragments.h>

#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

namespace mirevo {

namespace {

using pi = gdcm::PhotometricInterpretation;

tipo_amostra tipo_de(const gdcm::PixelFormat& formato)
{
    switch (formato.GetScalarType()) {
    case gdcm::PixelFormat::SINGLEBIT:
    case gdcm::PixelFormat::UINT8: return tipo_amostra::u8;
    case gdcm::PixelFormat::INT8: return tipo_amostra::i8;
    case gdcm::PixelFormat::UINT16: return tipo_amostra::u16;
    case gdcm::PixelFormat::INT16: return tipo_amostra::i16;
    case gdcm::PixelFormat::UINT32: return tipo_amostra::u32;
    case gdcm::PixelFormat::INT32: return tipo_amostra::i32;
    case gdcm::PixelFormat::FLOAT32: return tipo_amostra::f32;
    case gdcm::PixelFormat::FLOAT64: return tipo_amostra::f64;
    default:
        throw erro_leitura("formato de amostra não suportado (" + std::to_string(formato.GetBitsAllocated())
                           + " bits alocados)");
    }
}

// Keeps bits [high bit - bits stored + 1, high bit] of each sample, as the
// low bits of the result, and extends the sign when the data is signed.
template <typename T>
void ajustar_bits_tipado(std::vector<std::byte>& dados, unsigned armazenados, unsigned bit_alto, bool sinal)
{
    using U = std::make_unsigned_t<T>;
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

void ajustar_bits(matriz_pixels& m, const gdcm::PixelFormat& formato)
{
    const unsigned alocados = formato.GetBitsAllocated();
    const unsigned armazenados = formato.GetBitsStored();
    if (armazenados == 0 || armazenados >= alocados || alocados == 1) return;
    const bool sinal = formato.GetPixelRepresentation() == 1;
    switch (m.tipo) {
    case tipo_amostra::u8:
    case tipo_amostra::i8: ajustar_bits_tipado<std::uint8_t>(m.dados, armazenados, formato.GetHighBit(), sinal); break;
    case tipo_amostra::u16:
    case tipo_amostra::i16: ajustar_bits_tipado<std::uint16_t>(m.dados, armazenados, formato.GetHighBit(), sinal); break;
    case tipo_amostra::u32:
    case tipo_amostra::i32: ajustar_bits_tipado<std::uint32_t>(m.dados, armazenados, formato.GetHighBit(), sinal); break;
    default: break;
    }
}

void desempacotar_bits(matriz_pixels& m)
{
    const std::size_t n = m.total_amostras();
    if (m.dados.size() * 8 < n) return;  // the size check that follows reports it
    std::vector<std::byte> saida(n);
    for (std::size_t i = 0; i < n; ++i)
        saida[i] = std::byte((std::to_integer<unsigned>(m.dados[i / 8]) >> (i % 8)) & 1U);
    m.dados = std::move(saida);
}

void intercalar_planos(matriz_pixels& m)
{
    const std::size_t largura = bytes_por_amostra(m.tipo);
    const std::size_t pixels = std::size_t(m.linhas) * m.colunas;
    std::vector<std::byte> saida(m.dados.size());
    for (std::size_t q = 0; q < m.quadros; ++q)
        for (std::size_t c = 0; c < 3; ++c)
            for (std::size_t p = 0; p < pixels; ++p)
                std::memcpy(&saida[((q * pixels + p) * 3 + c) * largura],
                            &m.dados[((q * 3 + c) * pixels + p) * largura], largura);
    m.dados = std::move(saida);
}

std::optional<bool> fluxo_jpeg_em_ycbcr(const gdcm::Image& imagem)
{
    const gdcm::SequenceOfFragments* fragmentos = imagem.GetDataElement().GetSequenceOfFragments();
    if (fragmentos == nullptr || fragmentos->GetNumberOfFragments() == 0) return std::nullopt;
    const gdcm::ByteValue* bv = fragmentos->GetFragment(0).GetByteValue();
    if (bv == nullptr || bv->GetPointer() == nullptr) return std::nullopt;
    return jpeg_em_ycbcr(std::string_view(bv->GetPointer(), bv->GetLength()));
}

void exigir_tamanho(const matriz_pixels& m)
{
    if (m.dados.size() != m.total_amostras() * bytes_por_amostra(m.tipo))
        throw erro_leitura("dimensões da imagem inconsistentes com os dados de pixel");
}

} // namespace

erro_leitura erro_decodificacao(const gdcm::TransferSyntax& sintaxe)
{
    const char* uid = sintaxe.GetString();
    return erro_leitura(std::string("não foi possível decodificar os pixels (sintaxe de transferência ")
                        + (uid != nullptr ? uid : "desconhecida") + ")");
}

matriz_pixels decodificar_pixels(const gdcm::Image& imagem, const gdcm::DataSet& ds)
{
    const unsigned int* dimensoes = imagem.GetDimensions();
    matriz_pixels m;
    m.colunas = dimensoes[0];
    m.linhas = dimensoes[1];
    m.quadros = imagem.GetNumberOfDimensions() > 2 ? dimensoes[2] : 1;
    const auto amostras_por_pixel = imagem.GetPixelFormat().GetSamplesPerPixel();
    if (m.linhas == 0 || m.colunas == 0 || m.quadros == 0 || (amostras_por_pixel != 1 && amostras_por_pixel != 3))
        throw erro_leitura("dimensões da imagem inconsistentes");
    m.canais = amostras_por_pixel;

    const unsigned long comprimento = imagem.GetBufferLength();
    if (comprimento == 0 || comprimento > limites_protocolo{}.max_pixels_bytes)
        throw erro_leitura("dimensões da imagem inconsistentes");
    m.dados.resize(comprimento);
    if (!imagem.GetBuffer(reinterpret_cast<char*>(m.dados.data()))) throw erro_decodificacao(imagem.GetTransferSyntax());

    // GDCM reports the layout of what it decoded, which may differ from the
    // file's declaration (JPEG data already in RGB, planes interleaved).
    const gdcm::PixelFormat formato = imagem.GetPixelFormat();
    pi::PIType cor = imagem.GetPhotometricInterpretation();
    if (m.canais == 3)
        if (const auto ycbcr = fluxo_jpeg_em_ycbcr(imagem)) cor = *ycbcr ? pi::YBR_FULL : pi::RGB;
    m.tipo = tipo_de(formato);
    if (formato.GetBitsAllocated() == 1) desempacotar_bits(m);
    if (cor == pi::YBR_FULL_422 && m.canais == 3 && m.tipo == tipo_amostra::u8
        && m.dados.size() * 3 == m.total_amostras() * 2)
        expandir_422(m);
    exigir_tamanho(m);
    if (m.canais == 3 && imagem.GetPlanarConfiguration() == 1) intercalar_planos(m);
    ajustar_bits(m, formato);

    if (cor == pi::PALETTE_COLOR && m.canais == 1) return aplicar_paleta(m, ds);
    if (m.canais == 3 && (cor == pi::YBR_FULL || cor == pi::YBR_FULL_422))
        ybr_para_rgb(m, formato.GetBitsStored(), false);
    else if (m.canais == 3 && (cor == pi::YBR_PARTIAL_422 || cor == pi::YBR_PARTIAL_420))
        ybr_para_rgb(m, formato.GetBitsStored(), true);
    return m;
}

} // namespace mirevo
