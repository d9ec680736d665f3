// The client must turn every way the reader process can fail into an ordinary
// erro_leitura, within its time limit, and accept only well-formed answers.

#include "cliente_leitor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/resource.h>
#include <string>

using namespace std::chrono_literals;

namespace {

std::string leitor_simulado()
{
    return (std::filesystem::path(mirevo::caminho_leitor_padrao()).parent_path() / "leitor_simulado").string();
}

constexpr mirevo::limites_leitor limites_curtos{1500ms, 512ull << 20};

struct caso_falha {
    const char* nome;
    const char* modo;
    const char* trecho;  // expected somewhere in the message
};

void PrintTo(const caso_falha& c, std::ostream* os) { *os << c.nome; }

class falhas_do_leitor : public testing::TestWithParam<caso_falha> {};

TEST_P(falhas_do_leitor, viram_erro_de_leitura_dentro_do_prazo)
{
    const mirevo::cliente_leitor cliente(limites_curtos, leitor_simulado());
    const auto inicio = std::chrono::steady_clock::now();
    try {
        cliente.ler(GetParam().modo);
        FAIL() << "esperava erro_leitura";
    } catch (const mirevo::erro_leitura& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().trecho), std::string::npos) << e.what();
    }
    // Generous bound: the point is that a hung child does not hold the caller.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, limites_curtos.tempo + 3s);
}

INSTANTIATE_TEST_SUITE_P(
    cliente, falhas_do_leitor,
    testing::Values(caso_falha{"erro_relatado", "erro", "arquivo de teste recusado"},
                    caso_falha{"aborta", "aborta", "sinal 6"},
                    caso_falha{"segfault", "segfault", "sinal 11"},
                    caso_falha{"trava", "trava", "limite de 1500 ms"},
                    caso_falha{"codigo_de_saida", "codigo3", "código 3"},
                    caso_falha{"sem_saida", "vazio", "resposta inválida"},
                    caso_falha{"lixo", "lixo", "resposta inválida"},
                    caso_falha{"tamanho_absurdo", "gigante", "grande demais"},
                    caso_falha{"truncado_e_morto", "truncado", "sinal 6"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(cliente, limite_de_memoria_derruba_o_filho)
{
    if (!mirevo::limita_memoria_do_filho) GTEST_SKIP() << "build com sanitizadores: filho sem RLIMIT_AS";
    const mirevo::cliente_leitor cliente({std::chrono::seconds(20), 64ull << 20}, leitor_simulado());
    try {
        cliente.ler("come_memoria");
        FAIL() << "esperava erro_leitura";
    } catch (const mirevo::erro_leitura& e) {
        EXPECT_NE(std::string(e.what()).find("sinal 6"), std::string::npos) << e.what();
    }
}

TEST(cliente, le_resposta_valida)
{
    const auto exame = mirevo::cliente_leitor(limites_curtos, leitor_simulado()).ler("valido");
    EXPECT_EQ(exame.ds.valor("PatientName", "N/A"), "TESTE^SIMULADO");
    EXPECT_EQ(exame.pixels.linhas, 2u);
    EXPECT_EQ(exame.pixels.colunas, 3u);
    EXPECT_EQ(exame.pixels.dados.size(), 6u);
}

TEST(cliente, resposta_completa_nao_espera_o_filho_terminar)
{
    const auto inicio = std::chrono::steady_clock::now();
    const auto exame = mirevo::cliente_leitor(limites_curtos, leitor_simulado()).ler("responde_e_trava");
    EXPECT_EQ(exame.pixels.colunas, 3u);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, limites_curtos.tempo);
}

TEST(cliente, filho_nao_herda_descritores_nem_ambiente)
{
    const auto exame = mirevo::cliente_leitor(limites_curtos, leitor_simulado()).ler("inspeciona");
    EXPECT_EQ(exame.ds.valor("Descritores", ""), "3");  // stdin, stdout, stderr
    EXPECT_EQ(exame.ds.valor("Ambiente", ""), mirevo::ambiente_leitor);
    const std::uint64_t limite = mirevo::limita_memoria_do_filho ? limites_curtos.memoria_bytes : RLIM_INFINITY;
    EXPECT_EQ(exame.ds.valor("LimiteMemoria", ""), std::to_string(limite));
}

TEST(cliente, executavel_ausente)
{
    const mirevo::cliente_leitor cliente(limites_curtos, "/nao/existe/mirevo_leitor");
    EXPECT_THROW(cliente.ler("x.dcm"), mirevo::erro_leitura);
}

} // namespace
