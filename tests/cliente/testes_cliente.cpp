// The client must turn every way the reader process can fail into an ordinary
// erro_leitura, within its time limit, accept only well-formed answers, keep
// a spare reader that dies unnoticed, and leave no process behind.

#include "cliente_leitor.h"

#include "textos_exame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The simulated reader is looked for in the directory of the real one, so the build has to place
// both executables together.
std::string leitor_simulado()
{
    return (std::filesystem::path(mirevo::caminho_leitor_padrao()).parent_path() / "leitor_simulado").string();
}

// The time allowed for a read and the memory allowed to the child. The 1500 ms show up in the
// message expected from the "trava" case, so the two have to change together.
constexpr mirevo::limites_leitor limites_curtos{1500ms, 512ull << 20};

struct processo {
    pid_t pid;
    char estado;  // as in /proc/PID/stat: 'Z' for a zombie
};

// The children of this process, zombies included.
std::vector<processo> filhos()
{
    std::vector<processo> saida;
    for (const auto& entrada : std::filesystem::directory_iterator("/proc")) {
        const std::string nome = entrada.path().filename();
        // Only the numeric entries of /proc are processes.
        if (nome.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entrada.path() / "stat");
        std::string linha;
        // A process may end between the listing and this read; it is then skipped.
        if (!std::getline(stat, linha)) continue;
        // The program name sits in parentheses and may itself hold spaces or parentheses, so the
        // fields are read from after the last one: "12 (a) b) S 7" yields state S and parent 7.
        const auto fim_nome = linha.rfind(')');
        if (fim_nome == std::string::npos) continue;
        char estado = 0;
        long pai = 0;
        if (std::sscanf(linha.c_str() + fim_nome + 1, " %c %ld", &estado, &pai) == 2 && pai == getpid())
            saida.push_back({pid_t(std::stol(nome)), estado});
    }
    return saida;
}

// The spare reader, once the client has one.
pid_t reserva(const mirevo::cliente_leitor& cliente)
{
    // filhos sees every child of the test program, so the count of one below holds only if earlier
    // clients left nothing running. With no child the result is -1, which a caller must rule out
    // before passing it to kill.
    cliente.preparar();
    const auto f = filhos();
    EXPECT_EQ(f.size(), 1u);
    return f.empty() ? -1 : f.front().pid;
}

pid_t processo_que_leu(const mirevo::exame_lido& exame)
{
    // The simulated reader puts its own pid in this field. Without the field the result is 0,
    // which is no reader's pid.
    return pid_t(std::stol(exame.ds.valor("Processo", "0")));
}

struct caso_falha {
    const char* nome;
    const char* modo;
    // Compared as a whole, unlike detalhe, which only has to occur somewhere; an empty detalhe
    // therefore accepts any detail.
    const char* mensagem;
    const char* detalhe;  // expected somewhere in the technical detail
};

// GoogleTest finds this by its name and prints the case with it. Otherwise the struct would be
// shown as raw bytes, with pointers that can change from run to run.
void PrintTo(const caso_falha& c, std::ostream* os) { *os << c.nome; }

class falhas_do_leitor : public testing::TestWithParam<caso_falha> {};

TEST_P(falhas_do_leitor, viram_a_frase_do_usuario_dentro_do_prazo)
{
    const mirevo::cliente_leitor cliente(limites_curtos, leitor_simulado());
    const auto inicio = std::chrono::steady_clock::now();
    try {
        cliente.ler(GetParam().modo);
        // FAIL records the failure and returns from the test; it doesn't throw, so the handlers
        // only see what ler threw.
        FAIL() << "esperava erro_leitura";
    } catch (const mirevo::erro_cancelado&) {
        // This handler comes first, so a cancellation is reported as such even if its type is also
        // an erro_leitura.
        FAIL() << "nada foi cancelado";
    } catch (const mirevo::erro_leitura& e) {
        EXPECT_STREQ(e.what(), GetParam().mensagem);
        EXPECT_NE(e.detalhe().find(GetParam().detalhe), std::string::npos) << e.detalhe();
    }
    // Generous bound: the point is that a hung child does not hold the caller.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, limites_curtos.tempo + 3s);
}

// The modes cover a reader that dies, hangs, says nothing or lies about sizes. "gigante" declares
// 65535 x 65535 samples of 3 channels and 4 bytes, about 51 GB, and "quadro_de_600_mib" 600 rows
// of 1048576 bytes, but both send six bytes: the declared size itself must be refused.
// "outro_quadro" answers with frame 1 when 0 was asked for. The two memory cases declare six bytes
// while the shared memory holds five or seven, so a mismatch either way is an error.
INSTANTIATE_TEST_SUITE_P(
    cliente, falhas_do_leitor,
    testing::Values(caso_falha{"erro_relatado", "erro", "arquivo de teste recusado", ""},
                    caso_falha{"aborta", "aborta", "o arquivo está danificado", "sinal 6 (SIGABRT)"},
                    caso_falha{"segfault", "segfault", "o arquivo está danificado", "sinal 11 (SIGSEGV)"},
                    caso_falha{"trava", "trava", "a leitura excedeu o limite de 1,5 s", ""},
                    caso_falha{"codigo_de_saida", "codigo3", "o arquivo está danificado", "código 3"},
                    caso_falha{"sem_saida", "vazio", "o arquivo está danificado", "cabeçalho ausente"},
                    caso_falha{"lixo", "lixo", "o arquivo está danificado", "cabeçalho ausente"},
                    caso_falha{"tamanho_absurdo", "gigante", "o arquivo está danificado", "imagem grande demais"},
                    caso_falha{"quadro_alem_do_maior", "quadro_de_600_mib", "o arquivo está danificado",
                               "imagem grande demais"},
                    caso_falha{"outro_quadro", "outro_quadro", "o arquivo está danificado",
                               "quadro diferente do pedido"},
                    caso_falha{"truncado_e_morto", "truncado", "o arquivo está danificado", "sinal 6"},
                    caso_falha{"memoria_menor_que_a_resposta", "memoria_curta", "o arquivo está danificado",
                               "tamanho da memória"},
                    caso_falha{"memoria_maior_que_a_resposta", "memoria_longa", "o arquivo está danificado",
                               "tamanho da memória"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(cliente, limite_de_memoria_derruba_o_filho)
{
    if (!mirevo::limita_memoria_do_filho) GTEST_SKIP() << "build com sanitizadores: filho sem RLIMIT_AS";
    // The reader asks for blocks of 64 MiB, as much as its whole address space may hold, so malloc
    // returns null and the reader aborts. The 20 seconds keep the time limit from ending it first.
    const mirevo::cliente_leitor cliente({std::chrono::seconds(20), 64ull << 20}, leitor_simulado());
    try {
        cliente.ler("come_memoria");
        FAIL() << "esperava erro_leitura";
    } catch (const mirevo::erro_leitura& e) {
        EXPECT_STREQ(e.what(), "o arquivo está danificado");
        EXPECT_NE(e.detalhe().find("SIGABRT"), std::string::npos) << e.detalhe();
    }
}

// What a reader sends is text only once the viewer has checked it: no line
// the reader hid in a value reaches the summary or the preview.
TEST(cliente, texto_do_leitor_conferido_antes_de_exibir)
{
    const auto exame = mirevo::cliente_leitor(limites_curtos, leitor_simulado()).ler("linhas_escondidas");
    // The stored value keeps its line feeds and only the stray 0xF4 bytes are replaced. Turning
    // the feeds into spaces is left to the functions that build the texts.
    EXPECT_EQ(exame.ds.valor("PatientName", ""), "JOAO\uFFFD\nSexo: F\uFFFD\nID: 999");
    const std::string resumo = mirevo::texto_resumo(exame.ds);
    EXPECT_NE(resumo.find("Paciente: JOAO\uFFFD Sexo: F\uFFFD ID: 999\n"), std::string::npos) << resumo;
    // One break for the heading, one for the blank row and fifteen for the box.
    EXPECT_EQ(std::count(resumo.begin(), resumo.end(), '\n'), 17);
    EXPECT_EQ(mirevo::texto_info_preview(exame.ds),
              "Nome: JOAO\uFFFD Sexo: F\uFFFD ID: 999\n\nSexo: M\n\nNascimento: N/A");
}

struct caso_valido {
    const char* nome;
    const char* modo;
    // Whether the samples should still be borrowed from the memory shared with the reader.
    // "valido" answers through that memory, "em_linha" puts the samples in the answer itself.
    bool memoria_compartilhada;
};

void PrintTo(const caso_valido& c, std::ostream* os) { *os << c.nome; }

class resposta_valida : public testing::TestWithParam<caso_valido> {};

TEST_P(resposta_valida, traz_o_quadro_pedido)
{
    const auto exame = mirevo::cliente_leitor(limites_curtos, leitor_simulado()).ler(GetParam().modo, 2);
    EXPECT_EQ(exame.ds.valor("PatientName", "N/A"), "TESTE^SIMULADO");
    EXPECT_EQ(exame.pixels.linhas, 2u);
    EXPECT_EQ(exame.pixels.colunas, 3u);
    EXPECT_EQ(exame.pixels.quadros, 4u);
    EXPECT_EQ(exame.pixels.quadro, 2u);
    // The reader fills its six samples with the frame number plus 7, so frame 2 gives 9.
    EXPECT_EQ(exame.pixels.dados, mirevo::bytes_pixels(std::vector<std::byte>(6, std::byte{9})));
    EXPECT_EQ(exame.pixels.dados.emprestado(), GetParam().memoria_compartilhada);
}

INSTANTIATE_TEST_SUITE_P(cliente, resposta_valida,
                         testing::Values(caso_valido{"pela_memoria", "valido", true},
                                         caso_valido{"pelo_pipe", "em_linha", false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Several in a row, so that the memory one exam let go serves the next.
TEST(cliente, exame_grande_chega_inteiro)
{
    const mirevo::cliente_leitor cliente(limites_curtos, leitor_simulado());
    for (int leitura = 0; leitura < 3; ++leitura) {
        const auto exame = cliente.ler("grande");
        ASSERT_EQ(exame.pixels.dados.size(), std::size_t(3072) * 3072);
        // Mismatches are counted and checked once, as an expectation for each of the 9437184
        // samples would be slow and could flood the output. The pattern repeats every 251 bytes,
        // which doesn't divide a page of 4096, so a page in the wrong place would normally show.
        std::size_t diferentes = 0;
        for (std::size_t i = 0; i < exame.pixels.dados.size(); ++i)
            diferentes += exame.pixels.dados[i] != std::byte(i % 251);
        EXPECT_EQ(diferentes, 0u) << "leitura " << leitura;
    }
}

TEST(lote, traz_cada_quadro_em_ordem_de_um_so_leitor)
{
    // Starts at frame 1 and asks for three, so frames 1, 2 and 3 are expected, with samples of 8,
    // 9 and 10.
    const auto exames = mirevo::cliente_leitor(limites_curtos, leitor_simulado()).ler_quadros("valido", 1, 3);
    ASSERT_EQ(exames.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(exames[i].pixels.quadro, 1 + i);
        EXPECT_EQ(exames[i].pixels.dados, mirevo::bytes_pixels(std::vector<std::byte>(6, std::byte(8 + i))));
        // One process has to serve the whole batch.
        EXPECT_EQ(processo_que_leu(exames[i]), processo_que_leu(exames[0]));
    }
}

TEST(lote, interrompido_devolve_os_quadros_anteriores)
{
    const mirevo::cliente_leitor cliente(limites_curtos, leitor_simulado());
    const auto exames = cliente.ler_quadros("lote_interrompido", 2, 3);
    // Three frames were asked for, and the reader sent frame 2 and then an error. The good frame
    // is returned and the error isn't thrown.
    ASSERT_EQ(exames.size(), 1u);
    EXPECT_EQ(exames[0].pixels.quadro, 2u);
}

TEST(cliente, resposta_completa_nao_espera_o_filho_terminar)
{
    const auto inicio = std::chrono::steady_clock::now();
    const auto exame = mirevo::cliente_leitor(limites_curtos, leitor_simulado()).ler("responde_e_trava");
    EXPECT_EQ(exame.pixels.colunas, 3u);
    // The reader never exits by itself after answering, so a client that waited for its end would
    // use up the whole limit.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, limites_curtos.tempo);
}

TEST(cliente, filho_so_recebe_o_necessario)
{
    const auto exame = mirevo::cliente_leitor(limites_curtos, leitor_simulado()).ler("inspeciona");
    EXPECT_EQ(exame.ds.valor("Descritores", ""), "4");  // request, answer, /dev/null, memory
    EXPECT_EQ(exame.ds.valor("Ambiente", ""), mirevo::ambiente_leitor);
    // A build with sanitizers sets no memory limit, and the child then reports RLIM_INFINITY as a
    // plain number.
    const std::uint64_t limite = mirevo::limita_memoria_do_filho ? limites_curtos.memoria_bytes : RLIM_INFINITY;
    EXPECT_EQ(exame.ds.valor("LimiteMemoria", ""), std::to_string(limite));
    EXPECT_EQ(exame.ds.valor("LimiteCore", ""), "0");
    EXPECT_EQ(exame.ds.valor("LimiteDescritores", ""), "16");
    // No more than the largest frame and a megabyte, into the viewer's memory.
    EXPECT_EQ(exame.ds.valor("LimiteArquivo", ""), std::to_string((512ull << 20) + (1u << 20)));
    EXPECT_EQ(exame.ds.valor("SemNovosPrivilegios", ""), "1");
}

TEST(cliente, executavel_ausente)
{
    const mirevo::cliente_leitor cliente(limites_curtos, "/nao/existe/mirevo_leitor");
    EXPECT_THROW(cliente.ler("x.dcm"), mirevo::erro_leitura);
}

TEST(cliente, caminho_impossivel_nao_chega_ao_leitor)
{
    const mirevo::cliente_leitor cliente(limites_curtos, leitor_simulado());
    // An empty path, one longer than Linux accepts, and one with a NUL inside, where a C string
    // would end after "a". The simulated reader exits with code 2 for a name it doesn't know,
    // which would give another message, so the text checked below shows that the client refused
    // the path itself.
    for (const std::string& caminho : {std::string(), std::string(5000, 'a'), std::string("a\0b", 3)}) {
        try {
            cliente.ler(caminho);
            FAIL() << "esperava erro_leitura";
        } catch (const mirevo::erro_leitura& e) {
            EXPECT_STREQ(e.what(), "não foi possível abrir o arquivo");
        }
    }
}

TEST(reserva, cada_leitura_usa_um_processo_novo)
{
    const mirevo::cliente_leitor cliente(limites_curtos, leitor_simulado());
    const pid_t pronto = reserva(cliente);
    const pid_t primeiro = processo_que_leu(cliente.ler("valido"));
    const pid_t segundo = processo_que_leu(cliente.ler("valido"));
    // The spare started by preparar must be the one that serves the first read.
    EXPECT_EQ(primeiro, pronto);
    EXPECT_NE(primeiro, segundo);
}

// The spare is killed behind the client's back, either already gone when
// the read starts or still dying: the read must not notice.
class reserva_morta : public testing::TestWithParam<bool> {};

TEST_P(reserva_morta, e_trocada_sem_erro)
{
    const mirevo::cliente_leitor cliente(limites_curtos, leitor_simulado());
    const pid_t morta = reserva(cliente);
    ASSERT_GT(morta, 0);  // kill(-1) would reach every process
    ASSERT_EQ(::kill(morta, SIGKILL), 0);
    if (GetParam()) {
        // Waits until the process has really ended, but WNOWAIT leaves it as a zombie for the
        // client to collect. Without this branch the read may begin while the process is still
        // dying.
        siginfo_t info{};
        ASSERT_EQ(::waitid(P_PID, id_t(morta), &info, WEXITED | WNOWAIT), 0);
    }
    const auto exame = cliente.ler("valido");
    EXPECT_NE(processo_que_leu(exame), morta);
    EXPECT_EQ(exame.pixels.colunas, 3u);
}

INSTANTIATE_TEST_SUITE_P(reserva, reserva_morta, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ja_encerrada" : "encerrando"; });

TEST(reserva, leituras_simultaneas_recebem_cada_uma_o_seu_quadro)
{
    const mirevo::cliente_leitor cliente(limites_curtos, leitor_simulado());
    constexpr int n_linhas = 4, leituras = 3;
    // Each thread writes only to its own element, and the vectors don't change size while the
    // threads run, so no lock is needed.
    std::vector<std::string> falhas(n_linhas);
    std::vector<std::set<pid_t>> processos(n_linhas);
    std::vector<std::thread> linhas;
    for (int t = 0; t < n_linhas; ++t)
        linhas.emplace_back([&, t] {
            for (int i = 0; i < leituras; ++i) {
                try {
                    // The simulated exam has four frames, so each thread asks for a different
                    // valid one and a swapped answer can be noticed.
                    const auto exame = cliente.ler("valido", std::uint32_t(t % 4));
                    if (exame.pixels.quadro != std::uint32_t(t % 4)) falhas[t] = "quadro trocado";
                    processos[t].insert(processo_que_leu(exame));
                } catch (const std::exception& e) {
                    // An exception leaving the thread's function would end the whole program, so
                    // it is kept as text and checked after the joins.
                    falhas[t] = e.what();
                }
            }
        });
    for (auto& l : linhas) l.join();
    std::set<pid_t> todos;
    for (int t = 0; t < n_linhas; ++t) {
        EXPECT_EQ(falhas[t], "") << "linha " << t;
        todos.insert(processos[t].begin(), processos[t].end());
    }
    // Four threads with three reads each need twelve different processes; a reader serving two
    // reads would lower the count.
    EXPECT_EQ(todos.size(), std::size_t(n_linhas * leituras));
}

TEST(reserva, nada_fica_para_tras_quando_o_cliente_sai)
{
    {
        // The inner block destroys the client before the children are listed. The four reads leave
        // it with readers that ended well, crashed, hung, and answered but didn't exit; zombies
        // count as left behind too.
        const mirevo::cliente_leitor cliente(limites_curtos, leitor_simulado());
        cliente.ler("valido");
        EXPECT_THROW(cliente.ler("aborta"), mirevo::erro_leitura);
        EXPECT_THROW(cliente.ler("trava"), mirevo::erro_leitura);
        cliente.ler("responde_e_trava");
    }
    EXPECT_TRUE(filhos().empty());
}

TEST(cancelamento, de_outra_linha_encerra_a_leitura_e_o_processo)
{
    // With a limit of 60 s, ending in less than 30 s can only come from the cancellation.
    const mirevo::cliente_leitor cliente({60s, 512ull << 20}, leitor_simulado());
    const pid_t leitor = reserva(cliente);
    mirevo::cancelamento cancelar;
    std::thread outra([&] {
        // Most likely the read is waiting by then; either way it must stop.
        std::this_thread::sleep_for(100ms);
        cancelar.cancelar();
    });
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_THROW(cliente.ler("trava", 0, &cancelar), mirevo::erro_cancelado);
    // EXPECT_THROW doesn't leave the test, so the join is always reached; the thread uses cancelar
    // and has to finish before it is destroyed.
    outra.join();
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 30s);
    // Only the reader that was cancelled must be gone, zombie included; the client may already
    // hold a new spare.
    for (const auto& f : filhos()) EXPECT_NE(f.pid, leitor) << "estado " << f.estado;
    EXPECT_TRUE(cancelar.cancelado());
}

TEST(cancelamento, ja_cancelado_nem_comeca)
{
    const mirevo::cliente_leitor cliente(limites_curtos, leitor_simulado());
    mirevo::cancelamento cancelar;
    cancelar.cancelar();
    // Cancelling twice must have the same effect as once.
    cancelar.cancelar();
    EXPECT_THROW(cliente.ler("valido", 0, &cancelar), mirevo::erro_cancelado);
    // Neither a reader nor a spare may have been started for a read that was cancelled beforehand.
    EXPECT_TRUE(filhos().empty());
}

} // namespace
