// One picture written in each transfer syntax and photometric
// interpretation, decoded and compared with the samples that were written.
#include "arquivo_temporario.h"
#include "decodificador.h"
#include "erro_leitura.h"
#include "fixtures_dicom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using mirevo::tipo_amostra;
using mirevo::testes::opcoes_fixture;
namespace sintaxe = mirevo::testes::sintaxe;

// The same options drive both the file that is written and the reference that esperado() rebuilds,
// so a case states its input once. Both limits default to zero: a case that names none demands
// identical samples.
struct caso_pixels {
    std::string nome;
    opcoes_fixture opcoes;
    tipo_amostra tipo;
    double erro_maximo = 0;  // largest |decoded - written| allowed
    double erro_medio = 0;   // mean |decoded - written| allowed
};

// Lets GoogleTest print the case name in its messages instead of a dump of the object's bytes.
std::ostream& operator<<(std::ostream& os, const caso_pixels& c) { return os << c.nome; }

// DICOM's full-range YCbCr to RGB, rounded and clamped to 8 bits.
std::vector<double> ybr_para_rgb(const std::vector<std::int64_t>& ybr)
{
    // Works on interleaved triplets and returns doubles, the form conferir_quadro() compares in.
    // The values are rounded here, and the native YBR cases still allow a difference of 1 for a
    // decoder that rounds another way.
    std::vector<double> rgb(ybr.size());
    auto limitar = [](double v) { return std::clamp(std::nearbyint(v), 0.0, 255.0); };
    for (std::size_t i = 0; i + 3 <= ybr.size(); i += 3) {
        // Cb and Cr are stored with an offset of 128, so (Y, 128, 128) is a grey of value Y. For
        // (100, 128, 228), cr is 100: red is 240.2, rounded to 240, green 28.6, rounded to 29, and
        // blue stays 100.
        const double y = double(ybr[i]), cb = double(ybr[i + 1]) - 128, cr = double(ybr[i + 2]) - 128;
        rgb[i] = limitar(y + 1.402 * cr);
        rgb[i + 1] = limitar(y - 0.344136 * cb - 0.714136 * cr);
        rgb[i + 2] = limitar(y + 1.772 * cb);
    }
    return rgb;
}

// What the viewer must receive for frame `quadro` of the samples the
// fixture wrote.
std::vector<double> esperado(const opcoes_fixture& o, int quadro = 0)
{
    // Samples given by the case win over the default pattern. Either way the list holds the frames
    // one after another, which the slice below relies on.
    const auto todas = o.amostras.empty() ? mirevo::testes::amostras_padrao(o) : o.amostras;
    // Needs at least one frame and a list that divides evenly between them. Three grey frames of
    // 48 x 40 give 1920 samples each, so frame 1 is the range from 1920 up to, but not including,
    // 3840.
    const std::size_t por_quadro = todas.size() / std::size_t(o.quadros);
    const std::vector<std::int64_t> escritas(todas.begin() + std::ptrdiff_t(por_quadro * std::size_t(quadro)),
                                             todas.begin() + std::ptrdiff_t(por_quadro * std::size_t(quadro + 1)));
    // The viewer gets colours, not indices: each written index becomes three reference values,
    // which is why conferir_quadro() expects three channels for palettes too.
    if (o.fotometrica == "PALETTE COLOR") {
        const std::int64_t ultima = mirevo::testes::entradas_paleta(o) - 1;
        std::vector<double> rgb;
        for (auto indice : escritas) {
            // With a first mapped value of 100, index 101 gives position 1, while index 0 gives
            // -100 and is clamped to the first entry. The signed 64-bit type matters: an unsigned
            // subtraction would wrap to a huge position and land on the last entry.
            const auto posicao = std::clamp<std::int64_t>(indice - o.primeiro_mapeado, 0, ultima);
            for (auto componente : mirevo::testes::cor_paleta(o, posicao)) rgb.push_back(double(componente));
        }
        return rgb;
    }
    // YBR_RCT and YBR_ICT are left out on purpose of the comparison: their cases expect the
    // written samples back as RGB, with no conversion in the reference. MONOCHROME1 also falls
    // through to the plain copy, so its grey values are expected uninverted.
    if (o.fotometrica == "YBR_FULL" || o.fotometrica == "YBR_FULL_422") return ybr_para_rgb(escritas);
    std::vector<double> saida(escritas.begin(), escritas.end());
    // Floating point references are a quarter of the integer samples, so fractions get tested: 5
    // becomes 1.25. Dividing by 4 is exact in binary, and 16-bit values fit a 32-bit float's
    // precision, so these cases can keep an error limit of zero.
    if (o.ponto_flutuante != 0)
        for (auto& v : saida) v /= 4;
    return saida;
}

// Base for the case tables: fields not set here keep the fixture's defaults. Rows and columns
// differ, so a decoder that swapped them would fail the geometry checks. Cases that need another
// size change it afterwards through com().
opcoes_fixture opcoes(int bits, int armazenados, bool sinal, std::string pi, std::string ts, int planar = 0)
{
    opcoes_fixture o;
    o.linhas = 48;
    o.colunas = 40;
    o.bits_alocados = bits;
    o.bits_armazenados = armazenados;
    o.com_sinal = sinal;
    o.fotometrica = std::move(pi);
    o.sintaxe = std::move(ts);
    o.planar = planar;
    return o;
}

opcoes_fixture cinza16(std::string ts) { return opcoes(16, 16, false, "MONOCHROME2", std::move(ts)); }
opcoes_fixture cor8(std::string pi, std::string ts, int planar = 0) { return opcoes(8, 8, false, std::move(pi), std::move(ts), planar); }

// Takes the options by value and hands the callable that copy by reference, so a table entry can
// adjust a few fields inside one expression. The callable has to take a reference, or its changes
// would be lost.
opcoes_fixture com(opcoes_fixture o, auto alterar)
{
    alterar(o);
    return o;
}

// A row holds the name, the options, the expected sample type and, for inexact cases, the largest
// and mean error. The integer type follows the bits allocated, not the bits stored: 12 bits in 16
// come out as u16 or i16. The names become test names, so they must be unique and use letters,
// digits and underscores.
const caso_pixels casos[] = {
    // Lossless grey, 16 bits: every syntax must give the very same samples.
    {"implicita_le", cinza16(sintaxe::implicita_le), tipo_amostra::u16},
    {"explicita_le", cinza16(sintaxe::explicita_le), tipo_amostra::u16},
    {"deflate", cinza16(sintaxe::deflate), tipo_amostra::u16},
    {"explicita_be", cinza16(sintaxe::explicita_be), tipo_amostra::u16},
    {"rle", cinza16(sintaxe::rle), tipo_amostra::u16},
    {"jpeg_lossless", cinza16(sintaxe::jpeg_lossless_sv1), tipo_amostra::u16},
    {"jpeg_ls", cinza16(sintaxe::jpeg_ls_lossless), tipo_amostra::u16},
    {"j2k_lossless", cinza16(sintaxe::j2k_lossless), tipo_amostra::u16},
    // Lossy grey, within what each codec promises at the settings used.
    {"jpeg_baseline_8", opcoes(8, 8, false, "MONOCHROME2", sintaxe::jpeg_baseline), tipo_amostra::u8, 4, 1},
    {"jpeg_estendido_12", opcoes(16, 12, false, "MONOCHROME2", sintaxe::jpeg_estendido), tipo_amostra::u16, 40, 8},
    {"jpeg_ls_quase_sem_perda", cinza16(sintaxe::jpeg_ls_lossy), tipo_amostra::u16, 2, 2},
    {"j2k_com_perda", cinza16(sintaxe::j2k), tipo_amostra::u16, 3000, 300},
    // Sample sizes, sign and bits stored below bits allocated.
    {"cinza_8", opcoes(8, 8, false, "MONOCHROME2", sintaxe::explicita_le), tipo_amostra::u8},
    {"cinza_8_com_sinal", opcoes(8, 8, true, "MONOCHROME2", sintaxe::explicita_le), tipo_amostra::i8},
    {"cinza_32", opcoes(32, 32, false, "MONOCHROME2", sintaxe::explicita_le), tipo_amostra::u32},
    {"cinza_32_com_sinal", opcoes(32, 32, true, "MONOCHROME2", sintaxe::explicita_le), tipo_amostra::i32},
    {"com_sinal_12_de_16", opcoes(16, 12, true, "MONOCHROME2", sintaxe::explicita_le), tipo_amostra::i16},
    {"com_sinal_12_de_16_rle", opcoes(16, 12, true, "MONOCHROME2", sintaxe::rle), tipo_amostra::i16},
    {"com_sinal_12_de_16_be", opcoes(16, 12, true, "MONOCHROME2", sintaxe::explicita_be), tipo_amostra::i16},
    {"com_sinal_12_de_16_jpeg_lossless", opcoes(16, 12, true, "MONOCHROME2", sintaxe::jpeg_lossless_sv1), tipo_amostra::i16},
    {"com_sinal_16_jpeg_ls", opcoes(16, 16, true, "MONOCHROME2", sintaxe::jpeg_ls_lossless), tipo_amostra::i16},
    {"com_sinal_16_j2k", opcoes(16, 16, true, "MONOCHROME2", sintaxe::j2k_lossless), tipo_amostra::i16},
    {"bits_altos_mascarados", com(opcoes(16, 12, false, "MONOCHROME2", sintaxe::explicita_le),
                                  [](auto& o) { o.lixo_bits_altos = true; }), tipo_amostra::u16},
    {"bits_altos_com_sinal", com(opcoes(16, 10, true, "MONOCHROME2", sintaxe::explicita_le),
                                 [](auto& o) { o.lixo_bits_altos = true; }), tipo_amostra::i16},
    {"monochrome1_sem_inversao", opcoes(16, 16, false, "MONOCHROME1", sintaxe::explicita_le), tipo_amostra::u16},
    // Colour: everything reaches the viewer as interleaved RGB.
    {"rgb", cor8("RGB", sintaxe::explicita_le), tipo_amostra::u8},
    {"rgb_planar_1", cor8("RGB", sintaxe::explicita_le, 1), tipo_amostra::u8},
    {"rgb_16", opcoes(16, 16, false, "RGB", sintaxe::explicita_le), tipo_amostra::u16},
    {"rgb_rle", cor8("RGB", sintaxe::rle), tipo_amostra::u8},
    {"rgb_jpeg_lossless", cor8("RGB", sintaxe::jpeg_lossless_sv1), tipo_amostra::u8},
    {"rgb_jpeg_ls", cor8("RGB", sintaxe::jpeg_ls_lossless), tipo_amostra::u8},
    {"rgb_j2k_lossless", cor8("RGB", sintaxe::j2k_lossless), tipo_amostra::u8},
    // The JPEG stream holds YCbCr while the file says RGB.
    {"rgb_jpeg_baseline_ycbcr_interno", cor8("RGB", sintaxe::jpeg_baseline), tipo_amostra::u8, 12, 2},
    {"ybr_full", cor8("YBR_FULL", sintaxe::explicita_le), tipo_amostra::u8, 1, 0.5},
    {"ybr_full_planar_1", cor8("YBR_FULL", sintaxe::explicita_le, 1), tipo_amostra::u8, 1, 0.5},
    {"ybr_full_rle", cor8("YBR_FULL", sintaxe::rle), tipo_amostra::u8, 1, 0.5},
    {"ybr_full_jpeg_baseline", cor8("YBR_FULL", sintaxe::jpeg_baseline), tipo_amostra::u8, 12, 2},
    {"ybr_full_422", cor8("YBR_FULL_422", sintaxe::explicita_le), tipo_amostra::u8, 1, 0.5},
    {"ybr_full_422_jpeg_baseline", cor8("YBR_FULL_422", sintaxe::jpeg_baseline), tipo_amostra::u8, 12, 3},
    {"ybr_rct_j2k", cor8("YBR_RCT", sintaxe::j2k_lossless), tipo_amostra::u8},
    {"ybr_ict_j2k", cor8("YBR_ICT", sintaxe::j2k), tipo_amostra::u8, 40, 6},
    {"paleta_8", cor8("PALETTE COLOR", sintaxe::explicita_le), tipo_amostra::u8},
    {"paleta_8_rle", cor8("PALETTE COLOR", sintaxe::rle), tipo_amostra::u8},
    {"paleta_16", opcoes(16, 16, false, "PALETTE COLOR", sintaxe::explicita_le), tipo_amostra::u16},
    // 32-bit integers (dose grids) in every encoding that carries them.
    {"cinza_32_implicita", opcoes(32, 32, false, "MONOCHROME2", sintaxe::implicita_le), tipo_amostra::u32},
    {"cinza_32_be", opcoes(32, 32, false, "MONOCHROME2", sintaxe::explicita_be), tipo_amostra::u32},
    {"cinza_32_com_sinal_be", opcoes(32, 32, true, "MONOCHROME2", sintaxe::explicita_be), tipo_amostra::i32},
    {"cinza_32_rle", opcoes(32, 32, false, "MONOCHROME2", sintaxe::rle), tipo_amostra::u32},
    // RLE keeps each byte of a sample in its own segment, most significant
    // first: wide colour samples must come back with bytes and channels in
    // place.
    {"rgb_16_rle", opcoes(16, 16, false, "RGB", sintaxe::rle), tipo_amostra::u16},
    {"rgb_32_rle", opcoes(32, 32, false, "RGB", sintaxe::rle), tipo_amostra::u32},
    {"rgb_16_be", opcoes(16, 16, false, "RGB", sintaxe::explicita_be), tipo_amostra::u16},
    {"rgb_16_planar_1_rle", opcoes(16, 16, false, "RGB", sintaxe::rle, 1), tipo_amostra::u16},
    {"rgb_jpeg_lossless_planar_1", cor8("RGB", sintaxe::jpeg_lossless_sv1, 1), tipo_amostra::u8},
    // Floating point samples.
    {"float", com(opcoes(32, 16, true, "MONOCHROME2", sintaxe::explicita_le), [](auto& o) { o.ponto_flutuante = 32; }),
     tipo_amostra::f32},
    {"double", com(opcoes(32, 16, true, "MONOCHROME2", sintaxe::explicita_le), [](auto& o) { o.ponto_flutuante = 64; }),
     tipo_amostra::f64},
    // Palettes from their first mapped value; indices outside the palette
    // take its first or last entry.
    {"paleta_8_primeiro_mapeado", com(cor8("PALETTE COLOR", sintaxe::explicita_le), [](auto& o) { o.primeiro_mapeado = 20; }),
     tipo_amostra::u8},
    {"paleta_16_primeiro_mapeado_fora", com(opcoes(16, 16, false, "PALETTE COLOR", sintaxe::explicita_le), [](auto& o) {
         // 2 x 4 pixels for the eight samples listed below; the size and the list have to change
         // together, since the comparison counts one index per pixel.
         o.linhas = 2;
         o.colunas = 4;
         o.primeiro_mapeado = 100;
         // After subtracting 100, indices 0, 99 and 100 all fall on position 0 and 101 on position
         // 1. 4195 and 4196 give the neighbouring positions 4095 and 4096, and 40000 and 65535
         // give 39900 and 65435; a position beyond the last entry takes the last one.
         o.amostras = {0, 99, 100, 101, 4195, 4196, 40000, 65535};
     }), tipo_amostra::u16},
    {"paleta_16_rle", opcoes(16, 16, false, "PALETTE COLOR", sintaxe::rle), tipo_amostra::u16},
    // JPEG colour: the stream's own signalling wins over the declaration
    // (always RGB here), and the conversion is done once.
    {"jpeg_adobe_rgb", com(cor8("RGB", sintaxe::jpeg_baseline), [](auto& o) { o.cores_jpeg = "adobe_rgb"; }),
     tipo_amostra::u8, 12, 2},
    {"jpeg_rgb_sem_marcador", com(cor8("RGB", sintaxe::jpeg_baseline), [](auto& o) { o.cores_jpeg = "rgb_sem_marcador"; }),
     tipo_amostra::u8, 12, 2},
    {"jpeg_jfif_ycbcr", com(cor8("RGB", sintaxe::jpeg_baseline), [](auto& o) { o.cores_jpeg = "jfif_ycbcr"; }),
     tipo_amostra::u8, 12, 2},
    {"jpeg_adobe_ycbcr", com(cor8("RGB", sintaxe::jpeg_baseline), [](auto& o) { o.cores_jpeg = "adobe_ycbcr"; }),
     tipo_amostra::u8, 12, 2},
    // Bare data sets, without preamble or meta group.
    {"sem_cabecalho_explicita", com(cinza16(sintaxe::explicita_le), [](auto& o) { o.sem_cabecalho = true; }),
     tipo_amostra::u16},
    {"sem_cabecalho_implicita", com(cinza16(sintaxe::implicita_le), [](auto& o) { o.sem_cabecalho = true; }),
     tipo_amostra::u16},
    // High-Throughput JPEG 2000 syntaxes take any JPEG 2000 code stream.
    {"htj2k_sem_perda", com(cinza16(sintaxe::j2k_lossless), [](auto& o) { o.sintaxe_declarada = "1.2.840.10008.1.2.4.201"; }),
     tipo_amostra::u16},
    {"htj2k_rpcl_rgb", com(cor8("YBR_RCT", sintaxe::j2k_lossless), [](auto& o) { o.sintaxe_declarada = "1.2.840.10008.1.2.4.202"; }),
     tipo_amostra::u8},
    {"htj2k", com(cinza16(sintaxe::j2k), [](auto& o) { o.sintaxe_declarada = "1.2.840.10008.1.2.4.203"; }),
     tipo_amostra::u16, 3000, 300},
    // HTJ2K code streams from ojph_compress: 12 bits stored, RPCL in tiles
    // with a TLM marker, the reversible colour transform, and lossy.
    {"htj2k_real_sem_perda_12", opcoes(16, 12, false, "MONOCHROME2", sintaxe::htj2k_sem_perda), tipo_amostra::u16},
    {"htj2k_real_rpcl_tlm", com(cinza16(sintaxe::htj2k_rpcl), [](auto& o) { o.linhas = o.colunas = 80; }),
     tipo_amostra::u16},
    {"htj2k_real_rpcl_rct", com(cor8("YBR_RCT", sintaxe::htj2k_rpcl), [](auto& o) { o.linhas = o.colunas = 80; }),
     tipo_amostra::u8},
    {"htj2k_real_com_perda", opcoes(16, 12, false, "MONOCHROME2", sintaxe::htj2k), tipo_amostra::u16, 40, 8},
    // JPEG XL from cjxl: lossless grey and colour at 8, 12 and 16 bits,
    // baseline JPEG recompressed, and lossy.
    {"jxl_sem_perda_8", opcoes(8, 8, false, "MONOCHROME2", sintaxe::jxl_sem_perda), tipo_amostra::u8},
    {"jxl_sem_perda_12", opcoes(16, 12, false, "MONOCHROME2", sintaxe::jxl_sem_perda), tipo_amostra::u16},
    {"jxl_sem_perda_16", cinza16(sintaxe::jxl_sem_perda), tipo_amostra::u16},
    {"jxl_sem_perda_rgb", cor8("RGB", sintaxe::jxl_sem_perda), tipo_amostra::u8},
    {"jxl_sem_perda_rgb_16", opcoes(16, 16, false, "RGB", sintaxe::jxl_sem_perda), tipo_amostra::u16},
    {"jxl_jpeg", opcoes(8, 8, false, "MONOCHROME2", sintaxe::jxl_jpeg), tipo_amostra::u8, 12, 2},
    {"jxl_jpeg_rgb", cor8("RGB", sintaxe::jxl_jpeg), tipo_amostra::u8, 12, 2},
    {"jxl_com_perda", opcoes(8, 8, false, "MONOCHROME2", sintaxe::jxl), tipo_amostra::u8, 12, 2},
    {"jxl_com_perda_rgb", cor8("RGB", sintaxe::jxl), tipo_amostra::u8, 40, 4},
    // The meta group names another encoding than the data set's.
    {"implicita_declarada_explicita", com(cinza16(sintaxe::implicita_le), [](auto& o) { o.sintaxe_declarada = sintaxe::explicita_le; }),
     tipo_amostra::u16},
    {"explicita_declarada_implicita", com(cinza16(sintaxe::explicita_le), [](auto& o) { o.sintaxe_declarada = sintaxe::implicita_le; }),
     tipo_amostra::u16},
    {"le_declarado_be", com(cinza16(sintaxe::explicita_le), [](auto& o) { o.sintaxe_declarada = sintaxe::explicita_be; }),
     tipo_amostra::u16},
    {"be_declarado_le", com(cinza16(sintaxe::explicita_be), [](auto& o) { o.sintaxe_declarada = sintaxe::explicita_le; }),
     tipo_amostra::u16},
    {"jpeg_com_conjunto_implicito", com(cor8("RGB", sintaxe::jpeg_baseline), [](auto& o) { o.conjunto_implicito = true; }),
     tipo_amostra::u8, 12, 2},
    {"rle_com_conjunto_implicito", com(cinza16(sintaxe::rle), [](auto& o) { o.conjunto_implicito = true; }),
     tipo_amostra::u16},
    {"nativa_com_conjunto_implicito", com(cinza16(sintaxe::explicita_le), [](auto& o) { o.conjunto_implicito = true; }),
     tipo_amostra::u16},
};

// Compares one decoded frame with what the fixture wrote for it.
void conferir_quadro(const caso_pixels& caso, const mirevo::matriz_pixels& m, int quadro)
{
    // Anything not monochrome counts as colour, palettes included, because they are expected
    // already expanded to RGB.
    const bool cor = caso.opcoes.fotometrica != "MONOCHROME1" && caso.opcoes.fotometrica != "MONOCHROME2";
    // These checks do not stop the function, so one run reports every wrong property of the frame
    // together.
    EXPECT_EQ(m.linhas, std::uint32_t(caso.opcoes.linhas));
    EXPECT_EQ(m.colunas, std::uint32_t(caso.opcoes.colunas));
    EXPECT_EQ(m.quadros, std::uint32_t(caso.opcoes.quadros));
    EXPECT_EQ(m.quadro, std::uint32_t(quadro));
    EXPECT_EQ(m.canais, cor ? 3u : 1u);
    EXPECT_EQ(m.tipo, caso.tipo);

    const std::vector<double> referencia = esperado(caso.opcoes, quadro);
    // Fatal, unlike the checks above: the loop below indexes the decoded frame by the reference's
    // length, and a shorter frame would be read past its end. It leaves only this function, so the
    // caller goes on.
    ASSERT_EQ(m.total_amostras(), referencia.size());
    // Checks the buffer's byte length apart from the sample count. An RGB frame of 48 x 40 at 16
    // bits has 5760 samples and must have 11520 bytes.
    ASSERT_EQ(m.dados.size(), referencia.size() * mirevo::bytes_por_amostra(m.tipo));
    double maior = 0, soma = 0;
    // The size itself stands for "no difference found", since it is not a valid index.
    std::size_t primeira_diferenca = referencia.size();
    for (std::size_t i = 0; i < referencia.size(); ++i) {
        const double d = std::abs(m.amostra(i) - referencia[i]);
        // Records the first sample over the limit, not the worst one: where the error starts tells
        // more about a wrong row, channel or frame offset.
        if (d > caso.erro_maximo && primeira_diferenca == referencia.size()) primeira_diferenca = i;
        maior = std::max(maior, d);
        soma += d;
    }
    // The message is built only when the check fails. By then some sample has exceeded the limit,
    // so primeira_diferenca is a real index and both lookups stay in range.
    EXPECT_LE(maior, caso.erro_maximo) << "quadro " << quadro << ", primeira diferença na amostra "
                                       << primeira_diferenca << ": lido " << m.amostra(primeira_diferenca)
                                       << ", gravado " << referencia[primeira_diferenca];
    // Catches a small error spread over the whole picture that the largest difference lets
    // through: with limits 12 and 2, a uniform shift of 3 passes the check above and fails here. A
    // NaN sample also fails here, since it makes the sum NaN while std::max leaves maior as it
    // was.
    EXPECT_LE(soma / double(referencia.size()), caso.erro_medio);
}

class decodificacao : public testing::TestWithParam<caso_pixels> {};

TEST_P(decodificacao, devolve_as_amostras_gravadas)
{
    const caso_pixels& caso = GetParam();
    mirevo::testes::pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("imagem.dcm");
    mirevo::testes::escrever_dicom(arquivo, caso.opcoes);
    // No frame index is passed, so this also checks that the default is frame 0. The temporary
    // result lives until the end of the full expression, long enough for the reference to its
    // pixels.
    conferir_quadro(caso, mirevo::decodificar_arquivo(arquivo.string()).pixels, 0);
}

// The third argument names each test after its case, so a single encoding can be picked with a
// test filter.
INSTANTIATE_TEST_SUITE_P(sintaxes_e_cores, decodificacao, testing::ValuesIn(casos),
                         [](const auto& info) { return info.param.nome; });

} // namespace

namespace {

// With three frames the middle one has a neighbour on each side, so an offset wrong by one frame
// in either direction lands on the inverted picture. Wrap it around com(): it changes the frame
// count and leaves the other fields alone.
opcoes_fixture tres_quadros(opcoes_fixture o)
{
    o.quadros = 3;
    return o;
}

// Each frame index gives that frame's samples (odd frames of the fixture
// are the negative of even ones), and the index past the last is refused.
const caso_pixels casos_quadros[] = {
    {"explicita_le", tres_quadros(cinza16(sintaxe::explicita_le)), tipo_amostra::u16},
    {"explicita_be", tres_quadros(cinza16(sintaxe::explicita_be)), tipo_amostra::u16},
    {"deflate", tres_quadros(cinza16(sintaxe::deflate)), tipo_amostra::u16},
    // 35 bits per frame: the second and third frames start inside a byte.
    {"um_bit", tres_quadros(com(opcoes(1, 1, false, "MONOCHROME2", sintaxe::explicita_le), [](auto& o) {
         // 5 x 7 is 35 bits. Frame 1 starts at bit 35, which is bit 3 of byte 4, and frame 2 at
         // bit 70, bit 6 of byte 8. The decoded frame is expected as one u8 per pixel, so 35 bytes
         // and not 5.
         o.linhas = 5;
         o.colunas = 7;
     })), tipo_amostra::u8},
    {"rgb_planar_1", tres_quadros(cor8("RGB", sintaxe::explicita_le, 1)), tipo_amostra::u8},
    {"ybr_full_422", tres_quadros(cor8("YBR_FULL_422", sintaxe::explicita_le)), tipo_amostra::u8, 1, 0.5},
    {"rle", tres_quadros(cor8("RGB", sintaxe::rle)), tipo_amostra::u8},
    {"jpeg_lossless", tres_quadros(cinza16(sintaxe::jpeg_lossless_sv1)), tipo_amostra::u16},
    {"jpeg_baseline", tres_quadros(cor8("RGB", sintaxe::jpeg_baseline)), tipo_amostra::u8, 12, 2},
    {"jpeg_ls", tres_quadros(cinza16(sintaxe::jpeg_ls_lossless)), tipo_amostra::u16},
    // Several fragments per frame, found by the offset table or, without
    // one, by each frame's start marker.
    {"jpeg_ls_fragmentos_com_tabela", tres_quadros(com(cinza16(sintaxe::jpeg_ls_lossless), [](auto& o) {
         // A raw frame here is 64 x 64 x 2 = 8192 bytes, against 3840 at the usual 48 x 40; the
         // larger picture gives the encoder enough data to split across fragments.
         o.linhas = o.colunas = 64;
         o.fragmento_kb = 1;
     })), tipo_amostra::u16},
    {"jpeg_ls_fragmentos_sem_tabela", tres_quadros(com(cinza16(sintaxe::jpeg_ls_lossless), [](auto& o) {
         o.linhas = o.colunas = 64;
         o.fragmento_kb = 1;
         // The picture and fragment setting match the case above and only the table is gone, so a
         // failure in this case alone points at the search for frame starts.
         o.tabela_deslocamentos = false;
     })), tipo_amostra::u16},
    {"j2k", tres_quadros(cinza16(sintaxe::j2k_lossless)), tipo_amostra::u16},
    {"j2k_rgb", tres_quadros(cor8("YBR_RCT", sintaxe::j2k_lossless)), tipo_amostra::u8},
    {"htj2k_rpcl_tlm", tres_quadros(com(cinza16(sintaxe::htj2k_rpcl), [](auto& o) { o.linhas = o.colunas = 64; })),
     tipo_amostra::u16},
    {"jxl_rgb", tres_quadros(cor8("RGB", sintaxe::jxl_sem_perda)), tipo_amostra::u8},
    // Bare JPEG XL code streams found by their signature.
    {"jxl_fragmentos_sem_tabela", tres_quadros(com(cor8("MONOCHROME2", sintaxe::jxl_sem_perda), [](auto& o) {
         // Despite the helper's name this is a grey picture: cor8() only fixes 8 unsigned bits,
         // and MONOCHROME2 makes it one channel, 4096 raw bytes per frame.
         o.linhas = o.colunas = 64;
         o.fragmento_kb = 1;
         o.tabela_deslocamentos = false;
     })), tipo_amostra::u8},
    // Palette and YBR frames come out in true colour, like single frames.
    {"paleta", tres_quadros(cor8("PALETTE COLOR", sintaxe::explicita_le)), tipo_amostra::u8},
    {"paleta_rle", tres_quadros(cor8("PALETTE COLOR", sintaxe::rle)), tipo_amostra::u8},
    {"ybr_full_422_jpeg_baseline", tres_quadros(cor8("YBR_FULL_422", sintaxe::jpeg_baseline)), tipo_amostra::u8, 12, 3},
};

// A separate suite from decodificacao, so the two tables can reuse names such as "rle" without
// clashing.
class quadro_a_quadro : public testing::TestWithParam<caso_pixels> {};

TEST_P(quadro_a_quadro, cada_indice_da_o_seu_quadro)
{
    const caso_pixels& caso = GetParam();
    mirevo::testes::pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("imagem.dcm");
    mirevo::testes::escrever_dicom(arquivo, caso.opcoes);
    // The file is written once and opened again for each index, so a frame cannot come out right
    // merely because the one before it was decoded first.
    for (int q = 0; q < caso.opcoes.quadros; ++q) {
        // Adds the frame index to failures raised inside conferir_quadro(), including those whose
        // own message does not mention it.
        SCOPED_TRACE(q);
        // A fatal check in conferir_quadro() returns from that call alone; the remaining frames
        // are still compared.
        conferir_quadro(caso, mirevo::decodificar_arquivo(arquivo.string(), std::uint32_t(q)).pixels, q);
    }
    try {
        // Indices start at 0, so with three frames the value 3 is the first one out of range, the
        // boundary an off-by-one check would let through.
        mirevo::decodificar_arquivo(arquivo.string(), std::uint32_t(caso.opcoes.quadros));
        FAIL() << "o quadro além do último deveria ser recusado";
    } catch (const mirevo::erro_leitura& e) {
        // what() returns a C string, so the text has to be compared with STREQ; EXPECT_EQ would
        // compare the two pointers. An exception of another type is not caught here and fails the
        // test.
        EXPECT_STREQ(e.what(), "o quadro pedido não existe");
    }
}

INSTANTIATE_TEST_SUITE_P(sintaxes, quadro_a_quadro, testing::ValuesIn(casos_quadros),
                         [](const auto& info) { return info.param.nome; });

} // namespace
