// The lock of the reader process: a stand-in reader that locks itself the
// same way gets nothing but what decoding needs, and cannot touch another
// process; the real reader behind it decodes every kind of file as the
// same decoding does in-process.
#include "arquivo_temporario.h"
#include "cliente_leitor.h"
#include "decodificador.h"
#include "execucao_direta.h"
#include "fixtures_dicom.h"
#include "limites_protocolo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <linux/futex.h>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace mirevo::testes;

std::string leitor_intruso()
{
    return (std::filesystem::path(mirevo::caminho_leitor_padrao()).parent_path() / "leitor_intruso").string();
}

// A process of the test that the intruder aims at: whatever it tries, this
// one keeps its life, limits, priority and processors, and receives no
// signal. It blocks every signal, so one sent stays visible as pending
// (a signal that ended it could still be on its way when we look).
class vitima {
public:
    vitima() : pid_(::fork())
    {
        if (pid_ == 0) {
            sigset_t todos;
            ::sigfillset(&todos);
            ::sigprocmask(SIG_BLOCK, &todos, nullptr);
            for (;;) ::pause();
        }
        if (pid_ < 0) throw std::runtime_error("fork falhou");
    }
    ~vitima()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    vitima(const vitima&) = delete;
    vitima& operator=(const vitima&) = delete;
    pid_t pid() const { return pid_; }

    struct estado {
        rlimit descritores{}, tamanho_arquivo{};
        int prioridade = 0;
        cpu_set_t processadores{};
        std::string sinais_pendentes;
        bool operator==(const estado& o) const
        {
            return descritores.rlim_cur == o.descritores.rlim_cur && descritores.rlim_max == o.descritores.rlim_max
                && tamanho_arquivo.rlim_cur == o.tamanho_arquivo.rlim_cur && prioridade == o.prioridade
                && CPU_EQUAL(&processadores, &o.processadores) && sinais_pendentes == o.sinais_pendentes;
        }
    };
    estado agora() const
    {
        estado e;
        ::prlimit(pid_, RLIMIT_NOFILE, nullptr, &e.descritores);
        ::prlimit(pid_, RLIMIT_FSIZE, nullptr, &e.tamanho_arquivo);
        errno = 0;
        e.prioridade = ::getpriority(PRIO_PROCESS, id_t(pid_));
        ::sched_getaffinity(pid_, sizeof e.processadores, &e.processadores);
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string linha; std::getline(status, linha);)
            if (linha.starts_with("SigPnd:") || linha.starts_with("ShdPnd:")) e.sinais_pendentes += linha + '\n';
        return e;
    }
    bool viva() const { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_;
};

// A System V shared memory segment of the test, removed at the end.
class segmento_compartilhado {
public:
    segmento_compartilhado() : id_(::shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600))
    {
        if (id_ < 0) throw std::runtime_error("shmget falhou");
    }
    ~segmento_compartilhado() { ::shmctl(id_, IPC_RMID, nullptr); }
    segmento_compartilhado(const segmento_compartilhado&) = delete;
    segmento_compartilhado& operator=(const segmento_compartilhado&) = delete;
    int id() const { return id_; }
    shmatt_t anexos() const
    {
        shmid_ds ds{};
        ::shmctl(id_, IPC_STAT, &ds);
        return ds.shm_nattch;
    }

private:
    int id_;
};

enum class desfecho { permitido, barrado, aborta };

struct caso_intento {
    const char* intento;
    desfecho esperado;
};

void PrintTo(const caso_intento& c, std::ostream* os) { *os << c.intento; }

class intento_apos_trava : public testing::TestWithParam<caso_intento> {};

// Barred means killed by the filter (SIGSYS) or refused by the kernel
// (exit code 3); either way nothing outside the reader changed.
TEST_P(intento_apos_trava, so_passa_o_que_a_decodificacao_precisa)
{
    const caso_intento& caso = GetParam();
    pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("entrada");
    const vitima alvo;
    const segmento_compartilhado segmento;
    std::ofstream(arquivo) << caso.intento << ' ' << alvo.pid() << ' ' << segmento.id();
    const auto modo = std::filesystem::status(arquivo).permissions();
    const auto antes = alvo.agora();

    const auto fim = executar_leitor(leitor_intruso(), arquivo, mirevo::limites_carga.tempo);
    ASSERT_TRUE(fim) << "o intruso não terminou";
    const int status = *fim;
    switch (caso.esperado) {
    case desfecho::permitido:
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << descrever_fim(status);
        break;
    case desfecho::barrado:
        EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS)
                    || (WIFEXITED(status) && WEXITSTATUS(status) == 3))
            << "a trava deixou passar: " << descrever_fim(status);
        break;
    case desfecho::aborta:
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << descrever_fim(status);
        break;
    }
    EXPECT_TRUE(alvo.viva());
    EXPECT_TRUE(alvo.agora() == antes) << "a vítima mudou";
    EXPECT_EQ(segmento.anexos(), 0u);
    EXPECT_TRUE(std::filesystem::exists(arquivo));
    EXPECT_EQ(std::filesystem::status(arquivo).permissions(), modo);
    EXPECT_FALSE(std::filesystem::exists(pasta.caminho("entrada.novo")));
}

const caso_intento intentos[] = {
    {"le_entrada", desfecho::permitido},
    {"thread", desfecho::permitido},  // the decoders use every core
    {"open_numa_thread", desfecho::barrado},
    {"clone3", desfecho::barrado},
    {"aborta", desfecho::aborta},
    {"open", desfecho::barrado},
    {"openat_da_entrada", desfecho::barrado},
    {"cria_arquivo", desfecho::barrado},
    {"apaga_entrada", desfecho::barrado},
    {"fchmodat2", desfecho::barrado},
    {"prlimit_da_vitima", desfecho::barrado},
    {"rt_sigqueueinfo_a_vitima", desfecho::barrado},
    {"kill_a_vitima", desfecho::barrado},
    {"tgkill_a_vitima", desfecho::barrado},
    {"setpriority_da_vitima", desfecho::barrado},
    {"sched_setaffinity_da_vitima", desfecho::barrado},
    {"ptrace_da_vitima", desfecho::barrado},
    {"shmat", desfecho::barrado},
    {"mmap_executavel", desfecho::barrado},
    {"mprotect_executavel", desfecho::barrado},
    {"pkey_mprotect_executavel", desfecho::barrado},
    {"socket", desfecho::barrado},
    {"socket_local", desfecho::barrado},
    {"execve", desfecho::barrado},
    {"fork", desfecho::barrado},
    {"clone_sem_thread", desfecho::barrado},
    {"io_uring_setup", desfecho::barrado},
    {"userfaultfd", desfecho::barrado},
    {"memfd_create", desfecho::barrado},
    {"dup", desfecho::barrado},
    {"chamada_460", desfecho::barrado},  // past every call the filter knows
    {"chamada_1000", desfecho::barrado},
#if defined(__x86_64__)
    {"chamada_x32", desfecho::barrado},  // the x32 numbering of getpid
#endif
};

INSTANTIATE_TEST_SUITE_P(trava, intento_apos_trava, testing::ValuesIn(intentos),
                         [](const auto& info) { return std::string(info.param.intento); });

// True once the process `pid` is blocked in the system call `numero`
// (the first field of /proc/PID/syscall), false if it ended first; none
// when the kernel does not let this process see that file (a strict
// ptrace policy).
std::optional<bool> esperar_chamada(pid_t pid, long numero)
{
    const std::string prefixo = std::to_string(numero) + ' ';
    const auto prazo = std::chrono::steady_clock::now() + mirevo::limites_carga.tempo;
    const auto terminou = [pid] {
        siginfo_t fim{};
        return ::waitid(P_PID, id_t(pid), &fim, WEXITED | WNOHANG | WNOWAIT) != 0 || fim.si_pid == pid;
    };
    while (std::chrono::steady_clock::now() < prazo) {
        std::ifstream chamada("/proc/" + std::to_string(pid) + "/syscall");
        std::string linha;
        const bool lida = static_cast<bool>(std::getline(chamada, linha));
        if (lida && linha.starts_with(prefixo)) return true;
        if (terminou()) return false;
        if (!lida) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A locked stand-in that waits until the test changes the first word of
// its input, which both map.
class intruso_esperando {
public:
    intruso_esperando()
    {
        const auto arquivo = pasta_.caminho("entrada");
        std::ofstream(arquivo) << "espera";
        const int fd = ::open(arquivo.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("open falhou");
        palavra_ = static_cast<std::uint32_t*>(
            ::mmap(nullptr, sizeof(std::uint32_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        ::close(fd);
        if (palavra_ == MAP_FAILED) throw std::runtime_error("mmap falhou");
        pid_ = iniciar_leitor(leitor_intruso(), arquivo);
    }
    ~intruso_esperando() { ::munmap(palavra_, sizeof(std::uint32_t)); }
    intruso_esperando(const intruso_esperando&) = delete;
    intruso_esperando& operator=(const intruso_esperando&) = delete;

    pid_t pid() const { return pid_; }
    // Ends the wait; how the stand-in ended, if it did in time.
    std::optional<int> soltar()
    {
        __atomic_store_n(palavra_, ~*palavra_, __ATOMIC_RELEASE);
        ::syscall(SYS_futex, palavra_, FUTEX_WAKE, 1, nullptr, nullptr, 0);
        return esperar_leitor(pid_, mirevo::limites_carga.tempo);
    }

private:
    pasta_temporaria pasta_;
    std::uint32_t* palavra_ = nullptr;
    pid_t pid_ = -1;
};

// A locked reader that is stopped and continued while it waits (job
// control, a debugger, a frozen session) goes on and answers: the kernel
// resumes its wait through restart_syscall, which the lock lets pass.
TEST(leitor_travado_parado, continua_e_responde)
{
    intruso_esperando intruso;
    const std::optional<bool> esperando = esperar_chamada(intruso.pid(), SYS_futex);
    int status = 0;
    if (esperando.value_or(false)) {
        ::kill(intruso.pid(), SIGSTOP);
        EXPECT_EQ(::waitpid(intruso.pid(), &status, WUNTRACED), intruso.pid());
        EXPECT_TRUE(WIFSTOPPED(status)) << descrever_fim(status);
        ::kill(intruso.pid(), SIGCONT);
    }
    const auto fim = intruso.soltar();
    if (!esperando) GTEST_SKIP() << "/proc/PID/syscall ilegível: não há como saber quando o leitor espera";
    ASSERT_TRUE(*esperando) << "o leitor não chegou a esperar";
    ASSERT_TRUE(fim) << "o leitor não terminou";
    EXPECT_TRUE(WIFEXITED(*fim) && WEXITSTATUS(*fim) == 0) << descrever_fim(*fim);
}

// The fields of /proc/PID/status named `chaves`, by name.
std::map<std::string, std::string> estado_processo(pid_t pid, std::initializer_list<std::string> chaves)
{
    std::map<std::string, std::string> campos;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string linha; std::getline(status, linha);)
        for (const std::string& chave : chaves)
            if (linha.starts_with(chave + ":")) {
                const auto valor = linha.find_first_not_of(" \t", chave.size() + 1);
                campos[chave] = valor == std::string::npos ? "" : linha.substr(valor);
            }
    return campos;
}

// A reader started by root keeps no capability once locked: only the
// filter would otherwise stand in its way. The bounding set can be emptied
// only by a process that may (CAP_SETPCAP, so root); another has nothing
// in the other sets to lose.
TEST(leitor_travado, sem_capacidades)
{
    intruso_esperando intruso;
    const std::optional<bool> esperando = esperar_chamada(intruso.pid(), SYS_futex);
    const auto campos = estado_processo(intruso.pid(), {"CapInh", "CapPrm", "CapEff", "CapBnd", "CapAmb",
                                                        "NoNewPrivs", "Seccomp"});
    const auto nosso = estado_processo(::getpid(), {"CapEff"});
    const auto fim = intruso.soltar();
    if (!esperando) GTEST_SKIP() << "/proc/PID/syscall ilegível: não há como saber quando o leitor espera";
    ASSERT_TRUE(*esperando) << "o leitor não chegou a esperar";
    const std::string nenhuma = "0000000000000000";
    for (const char* conjunto : {"CapInh", "CapPrm", "CapEff", "CapAmb"}) EXPECT_EQ(campos.at(conjunto), nenhuma) << conjunto;
    constexpr unsigned long long cap_setpcap = 1ull << 8;
    if (std::stoull(nosso.at("CapEff"), nullptr, 16) & cap_setpcap) {
        EXPECT_EQ(campos.at("CapBnd"), nenhuma);
    }
    EXPECT_EQ(campos.at("NoNewPrivs"), "1");
    EXPECT_EQ(campos.at("Seccomp"), "2");
    ASSERT_TRUE(fim) << "o leitor não terminou";
}

// A locked reader writes into the viewer's memory, a file to the kernel, no
// more than the largest answer: one frame at the wire's bound.
TEST(leitor_travado, escreve_no_maximo_um_quadro)
{
    intruso_esperando intruso;
    const std::optional<bool> esperando = esperar_chamada(intruso.pid(), SYS_futex);
    rlimit tamanho{};
    const int lido = ::prlimit(intruso.pid(), RLIMIT_FSIZE, nullptr, &tamanho);
    const auto fim = intruso.soltar();
    if (!esperando) GTEST_SKIP() << "/proc/PID/syscall ilegível: não há como saber quando o leitor espera";
    ASSERT_TRUE(*esperando) << "o leitor não chegou a esperar";
    ASSERT_EQ(lido, 0);
    EXPECT_EQ(tamanho.rlim_cur, mirevo::max_arquivo_leitor);
    EXPECT_EQ(tamanho.rlim_max, mirevo::max_arquivo_leitor);
    EXPECT_LT(mirevo::max_arquivo_leitor, mirevo::max_bytes_quadro + (2u << 20));
    ASSERT_TRUE(fim) << "o leitor não terminou";
}

struct caso_matriz {
    std::string nome;
    opcoes_fixture opcoes;
};

std::ostream& operator<<(std::ostream& os, const caso_matriz& c) { return os << c.nome; }

caso_matriz matriz(std::string nome, const char* ts, int bits, const char* pi, int planar = 0)
{
    opcoes_fixture o;
    o.linhas = 20;
    o.colunas = 18;
    o.bits_alocados = o.bits_armazenados = bits;
    o.fotometrica = pi;
    o.sintaxe = ts;
    o.planar = planar;
    return {std::move(nome), std::move(o)};
}

caso_matriz texto(std::string nome, std::string conjunto, std::string nome_paciente)
{
    caso_matriz c = matriz(std::move(nome), sintaxe::explicita_le, 8, "MONOCHROME2");
    c.opcoes.elementos = {{"SpecificCharacterSet", std::move(conjunto)},
                          {"PatientName", std::move(nome_paciente)},
                          {"StudyDescription", "T\xC3\xB3rax"}};
    return c;
}

// Every transfer syntax, colour model and character set the reader handles.
const caso_matriz casos_matriz[] = {
    matriz("implicita_le", sintaxe::implicita_le, 16, "MONOCHROME2"),
    matriz("explicita_le", sintaxe::explicita_le, 16, "MONOCHROME2"),
    matriz("explicita_be", sintaxe::explicita_be, 16, "MONOCHROME2"),
    matriz("deflate", sintaxe::deflate, 16, "MONOCHROME2"),
    matriz("rle", sintaxe::rle, 16, "MONOCHROME2"),
    matriz("jpeg_baseline", sintaxe::jpeg_baseline, 8, "MONOCHROME2"),
    matriz("jpeg_estendido", sintaxe::jpeg_estendido, 8, "MONOCHROME2"),
    matriz("jpeg_lossless", sintaxe::jpeg_lossless_sv1, 16, "MONOCHROME2"),
    matriz("jpeg_ls", sintaxe::jpeg_ls_lossless, 16, "MONOCHROME2"),
    matriz("jpeg_ls_com_perda", sintaxe::jpeg_ls_lossy, 16, "MONOCHROME2"),
    matriz("j2k_lossless", sintaxe::j2k_lossless, 16, "MONOCHROME2"),
    matriz("j2k", sintaxe::j2k, 16, "MONOCHROME2"),
    matriz("htj2k_sem_perda", sintaxe::htj2k_sem_perda, 16, "MONOCHROME2"),
    matriz("htj2k_rpcl", sintaxe::htj2k_rpcl, 16, "MONOCHROME2"),
    matriz("htj2k", sintaxe::htj2k, 16, "MONOCHROME2"),
    matriz("jxl_sem_perda", sintaxe::jxl_sem_perda, 16, "MONOCHROME2"),
    matriz("jxl_jpeg", sintaxe::jxl_jpeg, 8, "RGB"),
    matriz("jxl", sintaxe::jxl, 8, "RGB"),
    matriz("rgb", sintaxe::explicita_le, 8, "RGB"),
    matriz("rgb_planar", sintaxe::explicita_le, 8, "RGB", 1),
    matriz("rgb_jpeg_baseline", sintaxe::jpeg_baseline, 8, "RGB"),
    matriz("ybr_full_rle", sintaxe::rle, 8, "YBR_FULL"),
    matriz("ybr_full_422", sintaxe::explicita_le, 8, "YBR_FULL_422"),
    matriz("ybr_full_422_jpeg", sintaxe::jpeg_baseline, 8, "YBR_FULL_422"),
    matriz("ybr_rct", sintaxe::j2k_lossless, 8, "YBR_RCT"),
    matriz("ybr_ict", sintaxe::j2k, 8, "YBR_ICT"),
    matriz("paleta_8", sintaxe::explicita_le, 8, "PALETTE COLOR"),
    matriz("paleta_16", sintaxe::explicita_le, 16, "PALETTE COLOR"),
    texto("latin1", "ISO_IR 100", "Jo\xE3o^Concei\xE7\xE3o"),
    texto("utf8", "ISO_IR 192", "Jo\xC3\xA3o"),
    texto("latin9", "ISO_IR 203", "\xA4uro"),
    texto("cirilico", "ISO_IR 144", "\xBF\xE3\xE8\xDA\xD8\xDD"),
    texto("arabe", "ISO_IR 127", "\xC7\xE4"),
    texto("grego", "ISO_IR 126", "\xC1\xE8\xE7\xED\xE1"),
    texto("hebraico", "ISO_IR 138", "\xF9\xF8\xE5\xEF"),
    texto("tailandes", "ISO_IR 166", "\xCA\xC7"),
    texto("katakana", "ISO_IR 13", "\xD4\xCF\xC0"),
    texto("japones_2022", "\\ISO 2022 IR 87", "Yamada^Tarou=\x1b$B;3ED\x1b(B^\x1b$BB@O:\x1b(B"),
    texto("coreano_2022", "\\ISO 2022 IR 149", "Hong^Gildong=\x1b$)C\xfb\xf3^\x1b$)C\xd1\xce\xd4\xd7"),
    texto("chines_2022", "\\ISO 2022 IR 58", "Zhang=\x1b$)A\xd5\xc5"),
    texto("gb18030", "GB18030", "\xD5\xC5^\xD0\xA1\xB6\xAB"),
    texto("gbk", "GBK", "\xD5\xC5"),
};

class leitor_travado : public testing::TestWithParam<caso_matriz> {};

TEST_P(leitor_travado, da_o_mesmo_exame_que_a_decodificacao_direta)
{
    pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("matriz.dcm");
    escrever_dicom(arquivo, GetParam().opcoes);
    const mirevo::exame_lido direto = mirevo::decodificar_arquivo(arquivo.string());
    const mirevo::exame_lido travado = mirevo::cliente_leitor(mirevo::limites_carga).ler(arquivo.string());
    EXPECT_EQ(travado.ds.elementos(), direto.ds.elementos());
    EXPECT_EQ(travado.pixels.linhas, direto.pixels.linhas);
    EXPECT_EQ(travado.pixels.colunas, direto.pixels.colunas);
    EXPECT_EQ(travado.pixels.canais, direto.pixels.canais);
    EXPECT_EQ(travado.pixels.tipo, direto.pixels.tipo);
    EXPECT_TRUE(travado.pixels.dados == direto.pixels.dados);
}

INSTANTIATE_TEST_SUITE_P(matriz, leitor_travado, testing::ValuesIn(casos_matriz),
                         [](const auto& info) { return info.param.nome; });

struct caso_lote {
    std::string nome;
    const char* sintaxe;
    std::size_t cortar_final;  // bytes cut off the end of the file
    std::size_t quadros_inteiros;
};

class lote_travado : public testing::TestWithParam<caso_lote> {};

// A batch of frames from one locked reader holds the frames one read each
// would give; in a file cut inside its last frame, the batch ends with the
// frame before the cut.
TEST_P(lote_travado, da_os_quadros_da_decodificacao_direta)
{
    pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("lote.dcm");
    opcoes_fixture o;
    o.linhas = o.colunas = 64;
    o.quadros = 3;
    o.sintaxe = GetParam().sintaxe;
    o.cortar_final = GetParam().cortar_final;
    escrever_dicom(arquivo, o);
    const auto lote = mirevo::cliente_leitor(mirevo::limites_carga).ler_quadros(arquivo.string(), 0, 3);
    ASSERT_EQ(lote.size(), GetParam().quadros_inteiros);
    for (std::uint32_t q = 0; q < lote.size(); ++q) {
        SCOPED_TRACE(q);
        const auto direto = mirevo::decodificar_arquivo(arquivo.string(), q);
        EXPECT_EQ(lote[q].pixels.quadro, q);
        EXPECT_EQ(lote[q].pixels.quadros, 3u);
        EXPECT_TRUE(lote[q].pixels.dados == direto.pixels.dados);
        EXPECT_EQ(lote[q].ds.elementos(), direto.ds.elementos());
    }
}

INSTANTIATE_TEST_SUITE_P(sintaxes, lote_travado,
                         testing::Values(caso_lote{"nativo", sintaxe::explicita_le, 0, 3},
                                         caso_lote{"nativo_cortado", sintaxe::explicita_le, 10, 2},
                                         caso_lote{"rle", sintaxe::rle, 0, 3},
                                         caso_lote{"rle_cortado", sintaxe::rle, 10, 2}),
                         [](const auto& info) { return info.param.nome; });

} // namespace
