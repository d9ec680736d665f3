// The viewer parses the reader's answer in its own process: every malformed
// byte sequence must end in erro_leitura, never in a crash or a huge
// allocation.

#include "protocolo_leitor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

bytes capturar(const std::function<void(int)>& escrever)
{
    const int fd = memfd_create("resposta", 0);
    escrever(fd);
    const off_t n = lseek(fd, 0, SEEK_CUR);
    bytes saida(static_cast<std::size_t>(n));
    if (pread(fd, saida.data(), saida.size(), 0) != n) ADD_FAILURE() << "pread";
    close(fd);
    return saida;
}

mirevo::exame_lido exemplo()
{
    mirevo::exame_lido e;
    e.ds.definir("PatientName", "JOÃO^CONCEIÇÃO");
    e.ds.definir("PixelSpacing", "0.5\\0.25");
    e.ds.definir("InstitutionName", "");
    e.pixels.linhas = 3;
    e.pixels.colunas = 2;
    e.pixels.canais = 3;
    e.pixels.tipo = mirevo::tipo_amostra::i16;
    for (int i = 0; i < 18; ++i) {
        const std::int16_t v = std::int16_t(i * 1000 - 9000);
        const auto* p = reinterpret_cast<const std::byte*>(&v);
        e.pixels.dados.insert(e.pixels.dados.end(), p, p + 2);
    }
    return e;
}

mirevo::exame_lido interpretar(const bytes& b)
{
    mirevo::fonte_memoria fonte(b.data(), b.size());
    return mirevo::interpretar_resposta(fonte);
}

TEST(protocolo, ida_e_volta_preserva_tudo)
{
    const auto original = exemplo();
    const auto lido = interpretar(capturar([&](int fd) { mirevo::escrever_exame(fd, original); }));
    EXPECT_EQ(lido.ds.elementos(), original.ds.elementos());
    EXPECT_EQ(lido.pixels.linhas, 3u);
    EXPECT_EQ(lido.pixels.colunas, 2u);
    EXPECT_EQ(lido.pixels.canais, 3u);
    EXPECT_EQ(lido.pixels.tipo, mirevo::tipo_amostra::i16);
    EXPECT_EQ(lido.pixels.dados, original.pixels.dados);
    EXPECT_EQ(lido.pixels.amostra(0), -9000.0);
}

TEST(protocolo, erro_do_leitor_chega_com_seu_texto)
{
    const auto b = capturar([](int fd) { mirevo::escrever_erro(fd, "o arquivo não contém dados de pixel"); });
    try {
        interpretar(b);
        FAIL();
    } catch (const mirevo::erro_resposta&) {
        FAIL() << "um erro relatado não é uma resposta malformada";
    } catch (const mirevo::erro_leitura& e) {
        EXPECT_STREQ(e.what(), "o arquivo não contém dados de pixel");
    }
}

TEST(protocolo, qualquer_truncamento_e_recusado)
{
    const auto completo = capturar([](int fd) { mirevo::escrever_exame(fd, exemplo()); });
    for (std::size_t n = 0; n < completo.size(); ++n) {
        const bytes parte(completo.begin(), completo.begin() + std::ptrdiff_t(n));
        EXPECT_THROW(interpretar(parte), mirevo::erro_resposta) << "truncado em " << n;
    }
}

// Offsets in the answer of exemplo(): magic 8, state 1, element count 4.
constexpr std::size_t inicio_elementos = 13;

struct caso_corrompido {
    const char* nome;
    std::function<void(bytes&)> corromper;
};

void PrintTo(const caso_corrompido& c, std::ostream* os) { *os << c.nome; }

class resposta_corrompida : public testing::TestWithParam<caso_corrompido> {};

TEST_P(resposta_corrompida, e_recusada)
{
    auto b = capturar([](int fd) { mirevo::escrever_exame(fd, exemplo()); });
    GetParam().corromper(b);
    EXPECT_THROW(interpretar(b), mirevo::erro_resposta);
}

// Position of the pixel header: after the last element of exemplo().
std::size_t inicio_dimensoes(const bytes& b)
{
    std::size_t p = inicio_elementos;
    for (int i = 0; i < 3; ++i) {
        std::uint16_t nk;
        std::memcpy(&nk, &b[p], 2);
        p += 2 + nk;
        std::uint32_t nv;
        std::memcpy(&nv, &b[p], 4);
        p += 4 + nv;
    }
    return p;
}

void gravar_u32(bytes& b, std::size_t pos, std::uint32_t v) { std::memcpy(&b[pos], &v, 4); }

INSTANTIATE_TEST_SUITE_P(
    protocolo, resposta_corrompida,
    testing::Values(
        caso_corrompido{"magica_errada", [](bytes& b) { b[0] = 'X'; }},
        caso_corrompido{"estado_desconhecido", [](bytes& b) { b[8] = 7; }},
        caso_corrompido{"elementos_demais", [](bytes& b) { gravar_u32(b, 9, 0xFFFFFFFF); }},
        caso_corrompido{"palavra_chave_vazia", [](bytes& b) { b[inicio_elementos] = 0; b[inicio_elementos + 1] = 0; }},
        caso_corrompido{"palavra_chave_com_simbolo", [](bytes& b) { b[inicio_elementos + 2] = '/'; }},
        caso_corrompido{"linhas_zero", [](bytes& b) { gravar_u32(b, inicio_dimensoes(b), 0); }},
        caso_corrompido{"colunas_enormes", [](bytes& b) { gravar_u32(b, inicio_dimensoes(b) + 4, 0xFFFFFFFF); }},
        caso_corrompido{"quatro_canais", [](bytes& b) { gravar_u32(b, inicio_dimensoes(b) + 8, 4); }},
        caso_corrompido{"quadros_zero", [](bytes& b) { gravar_u32(b, inicio_dimensoes(b) + 12, 0); }},
        caso_corrompido{"tipo_desconhecido", [](bytes& b) { b[inicio_dimensoes(b) + 16] = 99; }},
        caso_corrompido{"tamanho_nao_confere", [](bytes& b) { b[inicio_dimensoes(b) + 17] ^= 1; }},
        caso_corrompido{"bytes_depois_do_fim", [](bytes& b) { b.push_back(0); }}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
