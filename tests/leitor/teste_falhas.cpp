// Files the reader must refuse with the sentence the user sees instead of
// a picture, and never with made-up samples.
#include "arquivo_temporario.h"
#include "decodificador.h"
#include "erro_leitura.h"
#include "fixtures_dicom.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

using mirevo::testes::opcoes_fixture;
using mirevo::testes::pasta_temporaria;
namespace sintaxe = mirevo::testes::sintaxe;
using criador = std::function<void(const std::filesystem::path&)>;

struct caso_falha {
    std::string nome;
    criador criar;
    std::string mensagem;  // whole sentence, or its start when it ends in ": "
};

std::ostream& operator<<(std::ostream& os, const caso_falha& c) { return os << c.nome; }

criador dicom(opcoes_fixture o)
{
    return [o](const std::filesystem::path& p) { mirevo::testes::escrever_dicom(p, o); };
}

opcoes_fixture cortado(std::string ts, long bytes, int quadros = 1)
{
    opcoes_fixture o;
    o.sintaxe = std::move(ts);
    o.cortar_final = bytes;
    o.quadros = quadros;
    return o;
}

opcoes_fixture com_elementos(std::vector<std::pair<std::string, std::string>> elementos)
{
    opcoes_fixture o;
    o.linhas = 48;
    o.colunas = 40;
    o.elementos = std::move(elementos);
    return o;
}

criador texto(std::string conteudo)
{
    return [conteudo](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << conteudo; };
}

// A valid file whose bytes `de` (the first occurrence) become `para`.
criador trocado(opcoes_fixture o, std::string de, std::string para)
{
    return [o, de, para](const std::filesystem::path& p) {
        mirevo::testes::escrever_dicom(p, o);
        std::string bytes;
        {
            std::ifstream entrada(p, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(entrada), {});
        }
        const auto posicao = bytes.find(de);
        ASSERT_NE(posicao, std::string::npos);
        bytes.replace(posicao, de.size(), para);
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    };
}

// A valid file whose encapsulated pixel data is replaced by `fragmentos`
// empty fragments after an empty offset table: nothing to decode, however
// many there are.
criador fragmentos_vazios(std::size_t fragmentos)
{
    return [fragmentos](const std::filesystem::path& p) {
        opcoes_fixture o;
        o.sintaxe = sintaxe::rle;
        mirevo::testes::escrever_dicom(p, o);
        std::string bytes;
        {
            std::ifstream entrada(p, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(entrada), {});
        }
        const std::string cabecalho("\xe0\x7f\x10\x00OB\0\0\xff\xff\xff\xff", 12);
        const auto posicao = bytes.find(cabecalho);
        ASSERT_NE(posicao, std::string::npos);
        bytes.resize(posicao + cabecalho.size());
        const std::string item("\xfe\xff\x00\xe0\0\0\0\0", 8);
        for (std::size_t i = 0; i <= fragmentos; ++i) bytes += item;
        bytes += std::string("\xfe\xff\xdd\xe0\0\0\0\0", 8);
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    };
}

// A valid file with a sequence of `itens` empty items of undefined length
// (16 bytes each) before its pixels.
criador itens_vazios(std::size_t itens)
{
    return [itens](const std::filesystem::path& p) {
        opcoes_fixture o;
        mirevo::testes::escrever_dicom(p, o);
        std::string bytes;
        {
            std::ifstream entrada(p, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(entrada), {});
        }
        const auto pixels = bytes.find(std::string("\xe0\x7f\x10\x00", 4));
        ASSERT_NE(pixels, std::string::npos);
        std::string sequencia("\x40\x00\x75\x02SQ\0\0\xff\xff\xff\xff", 12);
        const std::string item("\xfe\xff\x00\xe0\xff\xff\xff\xff\xfe\xff\x0d\xe0\0\0\0\0", 16);
        sequencia.reserve(sequencia.size() + itens * item.size() + 8);
        for (std::size_t i = 0; i < itens; ++i) sequencia += item;
        sequencia += std::string("\xfe\xff\xdd\xe0\0\0\0\0", 8);
        bytes.insert(pixels, sequencia);
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    };
}

opcoes_fixture jpeg_baseline()
{
    opcoes_fixture o;
    o.bits_alocados = o.bits_armazenados = 8;
    o.sintaxe = sintaxe::jpeg_baseline;
    return o;
}

const caso_falha casos[] = {
    // Pixel data cut short, in every encoding: never zeros in its place.
    {"pixels_truncados", dicom(cortado(sintaxe::explicita_le, 1000)), "o arquivo está incompleto"},
    {"pixels_truncados_implicita", dicom(cortado(sintaxe::implicita_le, 1)), "o arquivo está incompleto"},
    {"pixels_truncados_be", dicom(cortado(sintaxe::explicita_be, 2)), "o arquivo está incompleto"},
    {"pixels_truncados_deflate", dicom(cortado(sintaxe::deflate, 20)), "o arquivo está incompleto"},
    {"pixels_truncados_rle", dicom(cortado(sintaxe::rle, 1000)), "o arquivo está incompleto"},
    {"pixels_truncados_jpeg", dicom(cortado(sintaxe::jpeg_lossless_sv1, 1000)), "o arquivo está incompleto"},
    {"pixels_truncados_jpeg_ls", dicom(cortado(sintaxe::jpeg_ls_lossless, 1000)), "o arquivo está incompleto"},
    {"pixels_truncados_j2k", dicom(cortado(sintaxe::j2k_lossless, 100)), "o arquivo está incompleto"},
    // Cut before the pixels: inside the pixel element's header, inside the
    // data set.
    {"cabecalho_de_pixels_truncado", dicom(cortado(sintaxe::explicita_le, 8192 + 6)), "o arquivo está incompleto"},
    {"conjunto_de_dados_truncado", dicom(cortado(sintaxe::explicita_le, 8192 + 300)), "o arquivo está incompleto"},
    {"sem_dados_de_pixel", dicom([] { opcoes_fixture o; o.sem_pixels = true; return o; }()),
     "o arquivo não contém uma imagem"},
    {"texto_comum", texto("isto não é uma imagem\n"), "o arquivo não é um DICOM válido"},
    {"arquivo_vazio", texto(""), "o arquivo não é um DICOM válido"},
    {"inexistente", [](const std::filesystem::path&) {}, "o arquivo não existe ou não é um arquivo comum"},
    {"pasta", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
     "o arquivo não existe ou não é um arquivo comum"},
    {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
     "o arquivo não existe ou não é um arquivo comum"},
    {"link_para_dispositivo", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
     "o arquivo não existe ou não é um arquivo comum"},
    // Geometry is checked before anything is allocated for it.
    {"imagem_grande_demais", dicom(com_elementos({{"Rows", "65535"}, {"Columns", "65000"}})),
     "a imagem é grande demais para exibir (65000 x 65535)"},
    // One decoded frame may hold 512 MiB of samples, not a byte more.
    {"quadro_acima_de_512_mib", dicom(com_elementos({{"Rows", "16384"}, {"Columns", "16385"}})),
     "a imagem é grande demais para exibir (16385 x 16384)"},
    {"quadro_de_512_mib", dicom(com_elementos({{"Rows", "16384"}, {"Columns", "16384"}})), "o arquivo está danificado: "},
    {"dados_menores_que_a_imagem", dicom(com_elementos({{"Rows", "480"}})), "o arquivo está danificado: "},
    {"amostras_por_pixel_invalidas", dicom(com_elementos({{"SamplesPerPixel", "2"}})), "o arquivo está danificado: "},
    {"sem_linhas", dicom(com_elementos({{"Rows", "0"}})), "o arquivo está danificado: "},
    {"codificacao_sem_decodificador",
     trocado(jpeg_baseline(), "1.2.840.10008.1.2.4.50", "1.2.840.10008.1.2.4.94"),
     "a codificação JPIP Referenced (1.2.840.10008.1.2.4.94) não é suportada"},
    {"meio_milhao_de_fragmentos_vazios", fragmentos_vazios(500'000), "o arquivo está danificado: "},
    // DCMTK keeps an object per item: a header of millions of them is
    // refused before it takes gigabytes.
    {"mais_de_um_milhao_de_itens_vazios", itens_vazios(1'100'000), "o arquivo está danificado: cabeçalho grande demais"},
    {"rle_com_segmento_fora_do_fragmento",
     trocado([] { opcoes_fixture o; o.sintaxe = sintaxe::rle; return o; }(), std::string("\x02\0\0\0\x40\0\0\0", 8),
             std::string("\x02\0\0\0\xff\xff\xff\0", 8)),
     "o arquivo está danificado: "},
    // Segments that decode to 64 x 64 bytes behind 30000 declared rows: the
    // rest was never written, and is not made up as zeros.
    {"rle_curto_para_as_linhas_declaradas",
     trocado([] { opcoes_fixture o; o.sintaxe = sintaxe::rle; return o; }(),
             std::string("\x28\0\x10\0US\x02\0\x40\0", 10), std::string("\x28\0\x10\0US\x02\0\x30\x75", 10)),
     "o arquivo está incompleto"},
    // 8 bits, one component, 64 x 64: the frame header claims 65535 x 65535.
    {"jpeg_maior_que_a_imagem", trocado(jpeg_baseline(), std::string("\xff\xc0\x00\x0b\x08\x00\x40\x00\x40", 9),
                                        std::string("\xff\xc0\x00\x0b\x08\xff\xff\xff\xff", 9)),
     "o arquivo está danificado: o fluxo JPEG não corresponde à imagem declarada"},
    {"jpeg_corrompido", trocado(jpeg_baseline(), "\xff\xda", "\xff\x01"), "o arquivo está danificado: "},
};

class falha_de_leitura : public testing::TestWithParam<caso_falha> {};

TEST_P(falha_de_leitura, vira_erro_leitura_com_a_frase_para_o_usuario)
{
    const caso_falha& caso = GetParam();
    pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("arquivo.dcm");
    caso.criar(arquivo);
    try {
        mirevo::decodificar_arquivo(arquivo.string());
        FAIL() << "a leitura deveria falhar";
    } catch (const mirevo::erro_leitura& e) {
        const std::string mensagem = e.what();
        if (caso.mensagem.ends_with(": ")) EXPECT_TRUE(mensagem.starts_with(caso.mensagem)) << mensagem;
        else EXPECT_EQ(mensagem, caso.mensagem);
    }
}

INSTANTIATE_TEST_SUITE_P(arquivos_recusados, falha_de_leitura, testing::ValuesIn(casos),
                         [](const auto& info) { return info.param.nome; });

// The size is the one the file had when it was opened: bytes written
// afterwards (a copy still in progress) are not read.
TEST(arquivo_que_cresce, e_lido_com_o_tamanho_da_abertura)
{
    pasta_temporaria pasta;
    const auto caminho = pasta.caminho("arquivo.dcm");
    mirevo::testes::escrever_dicom(caminho, opcoes_fixture{});
    std::string bytes;
    {
        std::ifstream entrada(caminho, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(entrada), {});
    }
    const std::size_t metade = bytes.size() - 4096;
    std::ofstream(caminho, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(metade));
    mirevo::preparar_motor();
    mirevo::arquivo_dicom arquivo = mirevo::abrir_arquivo_dicom(caminho.string());
    std::ofstream(caminho, std::ios::binary | std::ios::app)
        .write(bytes.data() + metade, std::streamsize(bytes.size() - metade));
    try {
        mirevo::decodificar(arquivo, 0);
        FAIL() << "a leitura deveria falhar";
    } catch (const mirevo::erro_leitura& e) {
        EXPECT_STREQ(e.what(), "o arquivo está incompleto");
    }
    EXPECT_NO_THROW(mirevo::decodificar_arquivo(caminho.string()));
}

} // namespace
