// Names that lead to something other than a regular file are refused by
// the real reader without being opened: opening a device runs its driver,
// and a FIFO's open waits for a writer. inotify sees every open of the
// entry the name leads to.
#include "arquivo_temporario.h"
#include "cliente_leitor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using mirevo::testes::pasta_temporaria;
namespace fs = std::filesystem;

struct caso_especial {
    const char* nome;
    // Makes `entrada` and gives what it leads to, the entry watched.
    std::function<fs::path(const pasta_temporaria&, const fs::path& entrada)> criar;
};

void PrintTo(const caso_especial& c, std::ostream* os) { *os << c.nome; }

fs::path criar_fifo(const fs::path& caminho)
{
    if (::mkfifo(caminho.c_str(), 0600) != 0) throw std::runtime_error("mkfifo falhou");
    return caminho;
}

// Opens of the watched entry, counted once the watch is dropped.
class vigia_aberturas {
public:
    explicit vigia_aberturas(const fs::path& alvo) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0) vigia_ = ::inotify_add_watch(fd_, alvo.c_str(), IN_OPEN);
    }
    ~vigia_aberturas()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    vigia_aberturas(const vigia_aberturas&) = delete;
    vigia_aberturas& operator=(const vigia_aberturas&) = delete;
    bool valido() const { return vigia_ >= 0; }

    int aberturas() const
    {
        alignas(inotify_event) char eventos[4096];
        int n = 0;
        for (;;) {
            const ssize_t lidos = ::read(fd_, eventos, sizeof eventos);
            if (lidos <= 0) return n;
            for (const char* p = eventos; p < eventos + lidos;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->mask & IN_OPEN) ++n;
                p += sizeof(inotify_event) + e->len;
            }
        }
    }

private:
    int fd_;
    int vigia_ = -1;
};

class entrada_especial : public testing::TestWithParam<caso_especial> {};

TEST_P(entrada_especial, e_recusada_sem_ser_aberta)
{
    pasta_temporaria pasta;
    const auto entrada = pasta.caminho("exame.dcm");
    const fs::path alvo = GetParam().criar(pasta, entrada);
    const vigia_aberturas vigia(alvo);
    if (!vigia.valido()) GTEST_SKIP() << "não foi possível vigiar " << alvo << ": " << std::strerror(errno);

    const mirevo::cliente_leitor cliente(mirevo::limites_carga);
    try {
        cliente.ler(entrada.string());
        ADD_FAILURE() << "a leitura deveria falhar";
    } catch (const mirevo::erro_leitura& e) {
        EXPECT_STREQ(e.what(), "o arquivo não existe ou não é um arquivo comum");
    }
    EXPECT_EQ(vigia.aberturas(), 0) << alvo << " foi aberto";
}

INSTANTIATE_TEST_SUITE_P(
    tipos, entrada_especial,
    testing::Values(
        caso_especial{"fifo", [](const pasta_temporaria&, const fs::path& e) { return criar_fifo(e); }},
        caso_especial{"link_para_fifo",
                      [](const pasta_temporaria& p, const fs::path& e) {
                          fs::create_symlink("fila", e);
                          return criar_fifo(p.caminho("fila"));
                      }},
        // /dev/full, which nothing else on the machine opens, so an open
        // seen there is the reader's.
        caso_especial{"link_para_dispositivo",
                      [](const pasta_temporaria&, const fs::path& e) {
                          fs::create_symlink("/dev/full", e);
                          return fs::path("/dev/full");
                      }},
        caso_especial{"pasta",
                      [](const pasta_temporaria&, const fs::path& e) {
                          fs::create_directory(e);
                          return e;
                      }}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
