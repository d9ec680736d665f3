/*
 * Lists the entries of a folder that may be exams, in two ways: by the ".dcm" ending of the name,
 * or by the "DICM" mark inside the file. The listing by name reads one level, opens no entry and
 * sorts its result; the search by content walks down the sub-folders and hands over each path as
 * it meets it. A regular file named DICOMDIR makes listar_exames give nothing, while listar_dcm
 * ignores it. Links to regular files count in the listing by name, but the search skips them.
 */
#include "listagem_pasta.h"

#include "ordem_exames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include <memory>
#include <string_view>

namespace mirevo {

namespace {

bool termina_em_dcm(std::string_view nome)
{
    constexpr std::string_view sufixo = ".dcm";
    if (nome.size() < sufixo.size()) return false;
    nome.remove_prefix(nome.size() - sufixo.size());
    for (std::size_t i = 0; i < sufixo.size(); ++i) {
        char c = nome[i];
        // Only ASCII letters are folded, so the locale plays no part: "IM1.DCM" leaves ".DCM",
        // which matches as ".dcm".
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != sufixo[i]) return false;
    }
    return true;
}

// Decided from the directory entry, or a stat that follows the link,
// never by opening it: opening a FIFO blocks, opening a device runs its
// driver.
bool arquivo_comum(DIR* dir, const dirent& entrada)
{
    if (entrada.d_type == DT_REG) return true;
    // Some file systems report no type, and a link says nothing of its target: both need the stat
    // below. The other types are refused at once.
    if (entrada.d_type != DT_LNK && entrada.d_type != DT_UNKNOWN) return false;
    struct stat info;
    // With flag 0 the link is followed; a dangling one makes the call fail and is left out.
    return ::fstatat(::dirfd(dir), entrada.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::vector<std::string> listar_exames(const std::string& pasta)
{
    if (achar_dicomdir(pasta)) return {};
    return listar_dcm(pasta);
}

std::vector<std::string> listar_dcm(const std::string& pasta)
{
    std::vector<std::string> nomes;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(pasta.c_str()), closedir);
    if (!dir) return nomes;
    while (const dirent* entrada = readdir(dir.get())) {
        const std::string_view nome = entrada->d_name;
        if (termina_em_dcm(nome) && arquivo_comum(dir.get(), *entrada)) nomes.emplace_back(nome);
    }
    std::sort(nomes.begin(), nomes.end(),
              [](const std::string& a, const std::string& b) { return comparar_natural(a, b) < 0; });
    return nomes;
}

namespace {

using dir_ptr = std::unique_ptr<DIR, int (*)(DIR*)>;

bool ponto_ou_pontos(std::string_view nome) { return nome == "." || nome == ".."; }

bool iguais_sem_caixa(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values, which a plain char above 127 may be, hence the
    // casts.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The entry of `dir_fd` named `nome` exactly, or else the first one named so
// in another letter case; none when there is neither.
std::optional<std::string> entrada_sem_caixa(int dir_fd, std::string_view nome)
{
    struct stat info;
    const std::string exato(nome);
    if (::fstatat(dir_fd, exato.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return exato;
    // closedir closes the descriptor its stream was made from, and the caller still needs
    // `dir_fd`; so the stream gets a copy. The two share one read position, which is why it is
    // rewound before reading.
    const int copia = ::dup(dir_fd);
    if (copia < 0) return std::nullopt;
    const dir_ptr dir(::fdopendir(copia), closedir);
    if (!dir) {
        ::close(copia);
        return std::nullopt;
    }
    ::rewinddir(dir.get());
    while (const dirent* entrada = ::readdir(dir.get()))
        if (iguais_sem_caixa(entrada->d_name, nome)) return std::string(entrada->d_name);
    return std::nullopt;
}

bool comeca_como_dicom(int dir_fd, const char* nome)
{
    // The entry may have been replaced since it was listed: O_NOFOLLOW refuses a link, O_NONBLOCK
    // keeps a FIFO from blocking the open, and the fstat below checks the type again on the open
    // file.
    const int fd = ::openat(dir_fd, nome, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat info;
    char cabecalho[132];
    const bool sim = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
        && ::pread(fd, cabecalho, sizeof cabecalho, 0) == ssize_t(sizeof cabecalho)
        && std::string_view(cabecalho + 128, 4) == "DICM";
    ::close(fd);
    return sim;
}

struct busca {
    const std::function<void(std::string)>& achado;
    const std::function<bool()>& parar;
    int niveis;
    std::size_t maximo;
    std::size_t examinados = 0;

    // Asked before each entry, so `parar` should be cheap. Once true for the count, it also ends
    // every outer level of the recursion at its next entry.
    bool esgotada() { return examinados >= maximo || parar(); }

    // `dir_fd` is owned; `prefixo` is its path relative to the folder.
    void percorrer(int dir_fd, const std::string& prefixo, int nivel)
    {
        // On success the stream owns `dir_fd` and closes it; only on failure is it still ours to
        // close. One descriptor per level stays open during the descent.
        const dir_ptr dir(::fdopendir(dir_fd), closedir);
        if (!dir) {
            ::close(dir_fd);
            return;
        }
        while (const dirent* entrada = ::readdir(dir.get())) {
            if (esgotada()) return;
            const char* nome = entrada->d_name;
            // A CD's index is no exam, wherever it lies.
            if (ponto_ou_pontos(nome) || iguais_sem_caixa(nome, "DICOMDIR")) continue;
            unsigned char tipo = entrada->d_type;
            if (tipo == DT_UNKNOWN) {
                struct stat info;
                if (::fstatat(::dirfd(dir.get()), nome, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
                // DT_LNK stands here for whatever is neither folder nor regular file; the branches
                // below pass over it.
                tipo = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
            }
            if (tipo == DT_REG) {
                // Counted before the content is known, so files that are not DICOM also use up
                // `maximo`.
                ++examinados;
                if (comeca_como_dicom(::dirfd(dir.get()), nome)) achado(prefixo + nome);
            } else if (tipo == DT_DIR && nivel < niveis) {
                const int sub = ::openat(::dirfd(dir.get()), nome,
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                // With `niveis` at 1, "A/IM1" is reached (level 1) but "A/B" is not entered. A
                // sub-folder that cannot be opened is skipped and the search goes on.
                if (sub >= 0) percorrer(sub, prefixo + nome + '/', nivel + 1);
            }
        }
    }
};

} // namespace

std::optional<std::string> achar_dicomdir(const std::string& pasta)
{
    const int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const auto nome = entrada_sem_caixa(fd, "DICOMDIR");
    struct stat info;
    const bool arquivo = nome && ::fstatat(fd, nome->c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!arquivo) return std::nullopt;
    return *nome;
}

void buscar_dicom(const std::string& pasta, const std::function<void(std::string)>& achado,
                  const std::function<bool()>& parar, int niveis, std::size_t maximo)
{
    const int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    busca{achado, parar, niveis, maximo}.percorrer(fd, "", 0);
}

} // namespace mirevo
