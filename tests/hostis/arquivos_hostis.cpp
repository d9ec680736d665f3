#include "arquivos_hostis.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace mirevo::testes {

namespace {

std::string tag_le(std::uint16_t grupo, std::uint16_t elemento)
{
    return {char(grupo & 0xFF), char(grupo >> 8), char(elemento & 0xFF), char(elemento >> 8)};
}

void anexar_u32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

} // namespace

std::string bytes_de_fixture(const opcoes_fixture& opcoes)
{
    std::random_device aleatorio;
    const auto caminho = std::filesystem::temp_directory_path()
        / ("mirevo_hostil_" + std::to_string(aleatorio()) + ".dcm");
    escrever_dicom(caminho, opcoes);
    std::ifstream entrada(caminho, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(entrada), {});
    std::filesystem::remove(caminho);
    return bytes;
}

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

void trocar_us(std::string& bytes, std::uint16_t grupo, std::uint16_t elemento, std::uint16_t valor)
{
    trocar_u16(bytes, posicao_elemento(bytes, grupo, elemento, "US") + 8, valor);
}

std::string sequencias_aninhadas(int niveis, bool fechadas)
{
    opcoes_fixture o;
    o.linhas = o.colunas = 8;
    o.bits_alocados = o.bits_armazenados = 8;
    std::string bytes = bytes_de_fixture(o);
    const std::size_t pixels = posicao_elemento(bytes, 0x7fe0, 0x0010, "OB");
    std::string abertura, fechamento;
    for (int i = 0; i < niveis; ++i) {
        abertura += tag_le(0x0008, 0x1115) + "SQ" + std::string(2, '\0');  // ReferencedSeriesSequence
        anexar_u32(abertura, 0xFFFFFFFF);
        abertura += tag_le(0xfffe, 0xe000);
        anexar_u32(abertura, 0xFFFFFFFF);
        fechamento += tag_le(0xfffe, 0xe00d) + std::string(4, '\0');
        fechamento += tag_le(0xfffe, 0xe0dd) + std::string(4, '\0');
    }
    return fechadas ? bytes.substr(0, pixels) + abertura + fechamento + bytes.substr(pixels)
                    : bytes.substr(0, pixels) + abertura;
}

std::string j2k_com_ladrilhos(std::uint32_t largura, std::uint32_t altura)
{
    opcoes_fixture o;
    o.linhas = o.colunas = 16;
    o.sintaxe = sintaxe::j2k_lossless;
    std::string bytes = bytes_de_fixture(o);
    const auto siz = bytes.find("\xff\x4f\xff\x51");
    if (siz == std::string::npos) throw std::runtime_error("código JPEG 2000 sem marcador SIZ");
    auto u32_be = [&](std::size_t p, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.at(p + i) = char((v >> (8 * (3 - i))) & 0xFF);
    };
    const std::size_t campos = siz + 8;  // after SOC, SIZ, Lsiz and Rsiz
    u32_be(campos, largura);
    u32_be(campos + 4, altura);
    u32_be(campos + 16, 1);  // tile width
    u32_be(campos + 20, 1);  // tile height
    return bytes;
}

std::string bits_trocados(std::string bytes, unsigned semente, int quantos)
{
    std::mt19937 gerador(semente);
    std::uniform_int_distribution<std::size_t> posicao(0, bytes.size() * 8 - 1);
    for (int i = 0; i < quantos; ++i) {
        const std::size_t bit = posicao(gerador);
        bytes[bit / 8] = char(bytes[bit / 8] ^ (1 << (bit % 8)));
    }
    return bytes;
}

std::string bytes_aleatorios(std::size_t n, unsigned semente)
{
    std::mt19937 gerador(semente);
    std::string saida(n, '\0');
    for (char& c : saida) c = char(gerador() & 0xFF);
    return saida;
}

} // namespace mirevo::testes
