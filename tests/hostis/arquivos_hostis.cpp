/*
 * Builds damaged or oversized DICOM files in memory as strings. Most builders start from a valid
 * fixture, written to a temporary file and read back, and then patch bytes found by searching for
 * an element's tag and VR. Sizes are changed in the header or inside the compressed stream, so
 * that what a file declares and what it holds can disagree. The deflate builders instead cut a
 * plain data set before its pixels and compress it again with a chosen run of zeros. A patch that
 * changes a value's length shifts whatever follows, so positions have to be looked up again after
 * it.
 */
#include "arquivos_hostis.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <zlib.h>

namespace mirevo::testes {

namespace {

// The group comes first, then the element, each with its low byte first: (7fe0,0010) becomes E0 7F
// 10 00.
std::string tag_le(std::uint16_t grupo, std::uint16_t elemento)
{
    return {char(grupo & 0xFF), char(grupo >> 8), char(elemento & 0xFF), char(elemento >> 8)};
}

void anexar_u32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

std::uint32_t ler_u32(const std::string& s, std::size_t p)
{
    std::uint32_t v = 0;
    // The cast stops a byte such as 0xFF from being sign-extended and setting all the higher bits.
    // at() throws on a position past the end.
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(s.at(p + std::size_t(i)));
    return v;
}

// In DICOM this length means that the value runs until a delimiter item and not for a counted
// number of bytes.
constexpr std::uint32_t comprimento_indefinido = 0xFFFFFFFF;

// Offset of the first item after the tag of an encapsulated Pixel Data.
std::size_t inicio_dos_itens(const std::string& bytes)
{
    // The long explicit header is tag 4, VR 2, reserved 2 and length 4, so the length is at +8 and
    // the value starts at +12.
    const std::size_t p = posicao_elemento(bytes, 0x7fe0, 0x0010, "OB");
    if (ler_u32(bytes, p + 8) != comprimento_indefinido) throw std::runtime_error("pixels não encapsulados");
    return p + 12;
}

// Feeds one piece to a stream that stays open between calls and returns just the bytes this call
// produced. `modo` decides whether the stream is flushed or finished.
std::string comprimido(z_stream& z, const std::string& entrada, int modo)
{
    // deflateBound is an estimate for a stream finished in one call. The spare 64 bytes leave room
    // for the marker a flush adds.
    std::string saida(deflateBound(&z, uLong(entrada.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entrada.data()));
    z.avail_in = uInt(entrada.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    if (deflate(&z, modo) == Z_STREAM_ERROR || z.avail_in != 0) throw std::runtime_error("deflate falhou");
    saida.resize(saida.size() - z.avail_out);
    return saida;
}

// Returns everything up to the end of the meta group, preamble included, not a position. The group
// length is a UL with a short header, so its value is at +8, and it counts the bytes that follow
// it from +12.
std::string fim_do_grupo_meta(const std::string& bytes)
{
    const std::size_t p = posicao_elemento(bytes, 0x0002, 0x0000, "UL");
    return bytes.substr(0, p + 12 + ler_u32(bytes, p + 8));
}

} // namespace

std::string bytes_de_fixture(const opcoes_fixture& opcoes)
{
    // A random name keeps test processes running at the same time off each other's files.
    std::random_device aleatorio;
    const auto caminho = std::filesystem::temp_directory_path()
        / ("mirevo_hostil_" + std::to_string(aleatorio()) + ".dcm");
    // Gone however the writing ends: a failed run must not litter the
    // temporary folder.
    struct remover {
        const std::filesystem::path& caminho;
        ~remover()
        {
            // The overload with an error code does not throw on a failed removal. An exception
            // leaving a destructor would end the program.
            std::error_code erro;
            std::filesystem::remove(caminho, erro);
        }
    } ao_sair{caminho};
    escrever_dicom(caminho, opcoes);
    // Declared after ao_sair, so it is destroyed first and the file is closed before it is
    // removed.
    std::ifstream entrada(caminho, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(entrada), {});
}

// Searches the raw bytes without parsing and takes the last match, so a copy nested in an earlier
// sequence is passed over. The VR is part of the pattern, so the data set must be explicit VR.
// Throws if the element is missing.
std::size_t posicao_elemento(const std::string& bytes, std::uint16_t grupo, std::uint16_t elemento,
                             const char* vr)
{
    const auto p = bytes.rfind(tag_le(grupo, elemento) + vr);
    if (p == std::string::npos) throw std::runtime_error("elemento ausente no arquivo gerado");
    return p;
}

void trocar_u16(std::string& bytes, std::size_t posicao, std::uint16_t valor)
{
    bytes.at(posicao) = char(valor & 0xFF);
    bytes.at(posicao + 1) = char(valor >> 8);
}

void trocar_u32(std::string& bytes, std::size_t posicao, std::uint32_t valor)
{
    for (int i = 0; i < 4; ++i) bytes.at(posicao + i) = char((valor >> (8 * i)) & 0xFF);
}

// Changes the first value of a US element, which starts after the tag, the VR and a 2-byte length.
// The length itself is left as it was.
void trocar_us(std::string& bytes, std::uint16_t grupo, std::uint16_t elemento, std::uint16_t valor)
{
    trocar_u16(bytes, posicao_elemento(bytes, grupo, elemento, "US") + 8, valor);
}

// Replaces a value and its declared length together, so the file stays well formed. It reads a
// 2-byte length at +6, so it suits only VRs with the short header, and the value must fit in 16
// bits.
void trocar_texto(std::string& bytes, std::uint16_t grupo, std::uint16_t elemento, const char* vr,
                  std::string valor)
{
    // DICOM values have an even length, and text is padded with a space.
    if (valor.size() % 2) valor += ' ';
    const std::size_t p = posicao_elemento(bytes, grupo, elemento, vr);
    const std::size_t antigo = std::uint8_t(bytes.at(p + 6)) | (std::uint8_t(bytes.at(p + 7)) << 8);
    trocar_u16(bytes, p + 6, std::uint16_t(valor.size()));
    bytes.replace(p + 8, antigo, valor);
}

void trocar_descritores_paleta(std::string& bytes, std::uint16_t entradas, std::uint16_t primeiro,
                               std::uint16_t bits)
{
    // The red, green and blue descriptors are consecutive tags, each holding three 16-bit values:
    // number of entries, first value mapped and bits per entry.
    for (std::uint16_t cor = 0x1101; cor <= 0x1103; ++cor) {
        const std::size_t valor = posicao_elemento(bytes, 0x0028, cor, "US") + 8;
        trocar_u16(bytes, valor, entradas);
        trocar_u16(bytes, valor + 2, primeiro);
        trocar_u16(bytes, valor + 4, bits);
    }
}

// An item has no VR: its tag, a 4-byte length and the content. Empty content gives the 8 bytes
// that serve as an empty offset table.
std::string item(const std::string& conteudo)
{
    std::string s = tag_le(0xfffe, 0xe000);
    anexar_u32(s, std::uint32_t(conteudo.size()));
    return s + conteudo;
}

std::string fluxo_encapsulado(const std::string& bytes)
{
    std::string fluxo;
    std::size_t p = inicio_dos_itens(bytes);
    // The first item is the offset table and is skipped. The loop ends at the first tag that is
    // not an item, normally the sequence delimiter. Fragments are joined with nothing to mark
    // where one ended.
    for (bool tabela = true; bytes.compare(p, 4, tag_le(0xfffe, 0xe000)) == 0; tabela = false) {
        const std::uint32_t n = ler_u32(bytes, p + 4);
        if (!tabela) fluxo += bytes.substr(p + 8, n);
        p += 8 + n;
    }
    return fluxo;
}

// Keeps all that precedes the items, the undefined length included, and puts an empty offset
// table, `itens` and a delimiter after it. Whatever followed in the original file is dropped.
std::string com_itens_de_pixels(const std::string& bytes, const std::string& itens)
{
    std::string fim = tag_le(0xfffe, 0xe0dd);
    anexar_u32(fim, 0);
    return bytes.substr(0, inicio_dos_itens(bytes)) + item("") + itens + fim;
}

std::string sequencias_aninhadas(int niveis, bool fechadas)
{
    opcoes_fixture o;
    o.linhas = o.colunas = 8;
    o.bits_alocados = o.bits_armazenados = 8;
    std::string bytes = bytes_de_fixture(o);
    const std::size_t pixels = posicao_elemento(bytes, 0x7fe0, 0x0010, "OB");
    std::string abertura, fechamento;
    // A level costs 20 bytes to open, 12 for the sequence and 8 for the item, and 16 to close. The
    // closings are identical at each level, so they can be appended in the same order as the
    // openings.
    for (int i = 0; i < niveis; ++i) {
        abertura += tag_le(0x0008, 0x1115) + "SQ" + std::string(2, '\0');  // ReferencedSeriesSequence
        anexar_u32(abertura, 0xFFFFFFFF);
        abertura += tag_le(0xfffe, 0xe000);
        anexar_u32(abertura, 0xFFFFFFFF);
        fechamento += tag_le(0xfffe, 0xe00d) + std::string(4, '\0');
        fechamento += tag_le(0xfffe, 0xe0dd) + std::string(4, '\0');
    }
    // When not closed, the file ends right after the innermost item opens, with no Pixel Data.
    return fechadas ? bytes.substr(0, pixels) + abertura + fechamento + bytes.substr(pixels)
                    : bytes.substr(0, pixels) + abertura;
}

namespace {

// A 16 x 16 JPEG 2000 file with the image size in its SIZ marker changed,
// and the tile size too when given.
std::string j2k_editado(std::uint32_t largura, std::uint32_t altura, std::uint32_t ladrilho,
                        const char* sintaxe_j2k = sintaxe::j2k_lossless)
{
    opcoes_fixture o;
    o.linhas = o.colunas = 16;
    o.sintaxe = sintaxe_j2k;
    std::string bytes = bytes_de_fixture(o);
    // A code stream starts with the SOC marker followed at once by SIZ, which makes the four bytes
    // a usable pattern.
    const auto siz = bytes.find("\xff\x4f\xff\x51");
    if (siz == std::string::npos) throw std::runtime_error("código JPEG 2000 sem marcador SIZ");
    // JPEG 2000 stores its numbers with the high byte first, the opposite of the DICOM elements
    // around it.
    auto u32_be = [&](std::size_t p, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.at(p + i) = char((v >> (8 * (3 - i))) & 0xFF);
    };
    const std::size_t campos = siz + 8;  // after SOC, SIZ, Lsiz and Rsiz
    u32_be(campos, largura);
    u32_be(campos + 4, altura);
    if (ladrilho != 0) {
        // The 8 bytes at campos + 8 are the image's offsets and stay as they were, so the tile
        // size starts at +16. The DICOM rows and columns stay at 16.
        u32_be(campos + 16, ladrilho);  // tile width
        u32_be(campos + 20, ladrilho);  // tile height
    }
    return bytes;
}

} // namespace

std::string j2k_com_ladrilhos(std::uint32_t largura, std::uint32_t altura)
{
    // Tiles of 1 x 1 give one tile per pixel: 1000 x 1000 declares a million tiles in a file that
    // holds a 16 x 16 picture.
    return j2k_editado(largura, altura, 1);
}

std::string j2k_em_ladrilhos(std::uint32_t largura, std::uint32_t altura, std::uint32_t ladrilho,
                             const char* sintaxe_j2k)
{
    return j2k_editado(largura, altura, ladrilho, sintaxe_j2k);
}

std::string j2k_de_tamanho(std::uint32_t largura, std::uint32_t altura)
{
    return j2k_editado(largura, altura, 0);
}

std::string htj2k_de_tamanho(std::uint32_t largura, std::uint32_t altura)
{
    // High-throughput JPEG 2000 keeps the same SIZ marker, so the same edit works on it.
    return j2k_editado(largura, altura, 0, sintaxe::htj2k_sem_perda);
}

std::string jxl_de_tamanho(std::uint32_t largura, std::uint32_t altura)
{
    // A bare code stream's signature and size header, bits packed from the
    // lowest: not small; height - 1 and width - 1 each as a 2-bit selector
    // 3 and 30 bits, the aspect ratio 0 between them; then metadata all
    // default.
    std::vector<bool> bits;
    auto campo = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bits.push_back((v >> i) & 1);
    };
    campo(0, 1);
    campo(3, 2);
    // Both sizes must be from 1 to 2^30. A zero would wrap and declare 2^30.
    campo(altura - 1, 30);
    campo(0, 3);
    campo(3, 2);
    campo(largura - 1, 30);
    campo(1, 1);
    std::string fluxo = "\xff\x0a";
    // The 69 bits fill eight bytes and five bits of a ninth, whose upper bits stay zero.
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        unsigned char byte = 0;
        for (std::size_t k = 0; k < 8 && i + k < bits.size(); ++k) byte = static_cast<unsigned char>(byte | bits[i + k] << k);
        fluxo.push_back(static_cast<char>(byte));
    }
    fluxo.append(64, '\0');
    opcoes_fixture o;
    o.linhas = o.colunas = 16;
    o.bits_alocados = o.bits_armazenados = 8;
    o.sintaxe = sintaxe::jxl_sem_perda;
    return com_itens_de_pixels(bytes_de_fixture(o), item(fluxo));
}

std::string com_fluxo_cortado(const opcoes_fixture& opcoes)
{
    const std::string bytes = bytes_de_fixture(opcoes);
    const std::string fluxo = fluxo_encapsulado(bytes);
    // The item's length matches the half it holds, so the DICOM structure is whole and it is the
    // compressed stream that stops early.
    return com_itens_de_pixels(bytes, item(fluxo.substr(0, fluxo.size() / 2)));
}

namespace {

// The data set of an 8 x 8 grey 8-bit file, without its meta group, up to
// the start of Pixel Data's value; `editar` changes it before it is cut.
std::string conjunto_ate_os_pixels(const std::function<void(std::string&)>& editar)
{
    opcoes_fixture o;
    o.linhas = o.colunas = 8;
    o.bits_alocados = o.bits_armazenados = 8;
    std::string conjunto = bytes_de_fixture(o);
    editar(conjunto);
    // Looked up after the edit, which may have moved it. The 12 bytes kept from here are the Pixel
    // Data header, so the next byte appended to the result is the first of its value.
    const std::size_t pixels = posicao_elemento(conjunto, 0x7fe0, 0x0010, "OB");
    return conjunto.substr(0, pixels + 12).substr(fim_do_grupo_meta(conjunto).size());
}

// A deflated file whose data set is `antes`, `zeros` zero bytes, then
// `depois`. After a full flush a block refers to nothing before it, so one
// compressed mebibyte of zeros can be repeated to any length.
std::string deflate_com_zeros(const std::string& antes, std::uint64_t zeros, const std::string& depois)
{
    opcoes_fixture o;
    o.linhas = o.colunas = 8;
    o.bits_alocados = o.bits_armazenados = 8;
    o.sintaxe = sintaxe::deflate;
    // The meta group comes from a deflated fixture so that it names that transfer syntax. The
    // fixture's own data set is thrown away.
    std::string arquivo = fim_do_grupo_meta(bytes_de_fixture(o));
    z_stream z{};
    // Negative window bits give raw deflate, with no zlib header and no checksum at the end, which
    // repeated blocks would make wrong.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 falhou");
    constexpr std::uint64_t mebibyte = 1 << 20;
    arquivo += comprimido(z, antes, Z_FULL_FLUSH);
    const std::string bloco = comprimido(z, std::string(mebibyte, '\0'), Z_FULL_FLUSH);
    // For 2.5 MiB the block is appended twice and the last half is compressed on its own below.
    // When nothing remains, the repeated flush adds no bytes and zlib reports a buffer error,
    // which comprimido tolerates.
    for (std::uint64_t n = 0; n < zeros / mebibyte; ++n) arquivo += bloco;
    arquivo += comprimido(z, std::string(zeros % mebibyte, '\0'), Z_FULL_FLUSH);
    arquivo += comprimido(z, depois, Z_FINISH);
    deflateEnd(&z);
    return arquivo;
}

std::string us_le(std::uint16_t grupo, std::uint16_t elemento, std::initializer_list<std::uint16_t> valores)
{
    std::string s = tag_le(grupo, elemento) + "US";
    // The length's high byte is fixed at zero, so at most 127 values fit.
    s.push_back(char(valores.size() * 2));
    s.push_back('\0');
    for (std::uint16_t v : valores) s += {char(v & 0xFF), char(v >> 8)};
    return s;
}

} // namespace

std::string bomba_deflate(std::uint64_t inflados)
{
    // Declares almost 4 GiB of pixels, whatever number of zeros really follows. The value is even
    // and is not the undefined length.
    const std::string antes = conjunto_ate_os_pixels(
        [](std::string& b) { trocar_u32(b, posicao_elemento(b, 0x7fe0, 0x0010, "OB") + 8, 0xFFFFFFF0); });
    // Rounds up to whole mebibytes, so 1 becomes 1048576.
    return deflate_com_zeros(antes, (inflados + (1 << 20) - 1) & ~std::uint64_t((1 << 20) - 1), "");
}

std::string deflate_de_tamanho(std::uint16_t linhas, std::uint16_t colunas)
{
    // One byte per pixel. The largest product, 65535 x 65535, still fits in 32 bits because the
    // cast comes before the multiplication. An odd size gets one byte of padding, so 3 x 5
    // declares and holds 16.
    const std::uint32_t bytes = std::uint32_t(linhas) * colunas;
    const std::string antes = conjunto_ate_os_pixels([&](std::string& b) {
        trocar_us(b, 0x0028, 0x0010, linhas);
        trocar_us(b, 0x0028, 0x0011, colunas);
        trocar_u32(b, posicao_elemento(b, 0x7fe0, 0x0010, "OB") + 8, bytes + bytes % 2);
    });
    return deflate_com_zeros(antes, bytes + bytes % 2, "");
}

std::string deflate_com_lut_voi(std::uint16_t entradas, std::uint16_t bits, std::uint32_t bytes_dados)
{
    std::string antes = conjunto_ate_os_pixels([](std::string&) {});
    const std::string indefinido("\xff\xff\xff\xff", 4);
    // The last 12 bytes are the Pixel Data header, set aside so that the sequence can go before
    // it.
    const std::size_t pixels = antes.size() - 12;
    // A VOI LUT Sequence with one item: the descriptor, then the header of the LUT Data, whose
    // value is the run of zeros. `entradas` and `bytes_dados` are independent, so the table can be
    // longer or shorter than its descriptor says.
    std::string sequencia = tag_le(0x0028, 0x3010) + "SQ" + std::string(2, '\0') + indefinido + tag_le(0xfffe, 0xe000)
        + indefinido + us_le(0x0028, 0x3002, {entradas, 0, bits}) + tag_le(0x0028, 0x3006) + "OW"
        + std::string(2, '\0');
    anexar_u32(sequencia, bytes_dados);
    const std::string fim = tag_le(0xfffe, 0xe00d) + std::string(4, '\0') + tag_le(0xfffe, 0xe0dd) + std::string(4, '\0')
        + antes.substr(pixels);
    // After the zeros come the delimiters, the pixel header and the 64 bytes of the 8 x 8 picture.
    return deflate_com_zeros(antes.substr(0, pixels) + sequencia, bytes_dados, fim + std::string(64, '\x40'));
}

std::string conjunto_de_caracteres_gigante(std::size_t tamanho)
{
    opcoes_fixture o;
    o.linhas = o.colunas = 8;
    o.bits_alocados = o.bits_armazenados = 8;
    // Implicit VR gives each element a 4-byte length. The short explicit header could not declare
    // a list over 64 KiB.
    o.sintaxe = sintaxe::implicita_le;
    o.elementos = {{"SpecificCharacterSet", "ISO_IR 100"}};
    std::string bytes = bytes_de_fixture(o);
    // With no VR to search for, the pattern is the tag and the length 10 of "ISO_IR 100".
    const std::size_t p = bytes.rfind(tag_le(0x0008, 0x0005) + '\x0a' + std::string(3, '\0'));
    if (p == std::string::npos) throw std::runtime_error("conjunto de caracteres ausente");
    std::string lista;
    while (lista.size() < tamanho) lista += "\\ISO 2022 IR 100";
    // Cuts to an even length, so 7 becomes 6. Each repetition is 16 characters, so a mebibyte
    // holds 65536 of them.
    lista.resize(tamanho & ~std::size_t(1));
    trocar_u32(bytes, p + 4, std::uint32_t(lista.size()));
    return bytes.replace(p + 8, 10, lista);
}

// The same seed gives the same flips, so a failure can be repeated. `bytes` must not be empty, or
// the upper bound wraps around. A bit drawn twice returns to its first value, so `quantos` is the
// most that can differ.
std::string bits_trocados(std::string bytes, unsigned semente, int quantos)
{
    std::mt19937 gerador(semente);
    std::uniform_int_distribution<std::size_t> posicao(0, bytes.size() * 8 - 1);
    for (int i = 0; i < quantos; ++i) {
        const std::size_t bit = posicao(gerador);
        // Bit 19 is bit 3 of byte 2.
        bytes[bit / 8] = char(bytes[bit / 8] ^ (1 << (bit % 8)));
    }
    return bytes;
}

std::string bytes_aleatorios(std::size_t n, unsigned semente)
{
    // The standard fixes this generator's output for a given seed, and no distribution is used, so
    // the bytes are the same with any standard library.
    std::mt19937 gerador(semente);
    std::string saida(n, '\0');
    for (char& c : saida) c = char(gerador() & 0xFF);
    return saida;
}

} // namespace mirevo::testes
