/*
 * Turns the file IDs of a DICOMDIR into real paths inside the CD's folder. caminho takes an ID one
 * component at a time and looks each up in the index of the folder reached so far, which indice_de
 * builds on first use and keeps for the object's life. Since the path is put together from names
 * found on disk, it has their letter case, not the ID's. Lookups fill the cache and are not
 * synchronised, so threads must not share an object without a lock.
 */
#include "referencias_cd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirevo {

namespace {

// `outro` covers links, devices and entries whose type cannot be read; caminho accepts none of
// them.
enum class tipo_entrada { arquivo, pasta, outro };

std::string dobrar_caixa(std::string_view nome)
{
    // Only ASCII letters change; other bytes must match exactly.
    std::string dobrado(nome);
    for (char& c : dobrado)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return dobrado;
}

// From the directory entry, or a stat that does not follow a link.
tipo_entrada tipo_de(int dir_fd, const dirent& entrada)
{
    unsigned char tipo = entrada.d_type;
    if (tipo == DT_UNKNOWN) {
        struct stat info;
        if (::fstatat(dir_fd, entrada.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return tipo_entrada::outro;
        tipo = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) ? DT_DIR : DT_UNKNOWN;
    }
    return tipo == DT_REG ? tipo_entrada::arquivo : tipo == DT_DIR ? tipo_entrada::pasta : tipo_entrada::outro;
}

} // namespace

// Both maps are filled from the same entries, so a name found in `dobrados` is always a key of
// `exatos`.
struct referencias_cd::indice {
    std::unordered_map<std::string, tipo_entrada> exatos;
    // Case-folded name to the first entry so named, in directory order.
    std::unordered_map<std::string, std::string> dobrados;
};

// If the folder cannot be opened `raiz_` is -1, and every lookup then gives none.
referencias_cd::referencias_cd(const std::string& pasta)
    : raiz_(::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

referencias_cd::~referencias_cd()
{
    if (raiz_ >= 0) ::close(raiz_);
}

const referencias_cd::indice* referencias_cd::indice_de(const std::string& relativo)
{
    // A null index is kept too, so a folder that could not be read is not tried again.
    if (const auto achado = indices_.find(relativo); achado != indices_.end()) return achado->second.get();
    std::unique_ptr<indice> novo;
    // Components come from an index, so each one is a folder, not a link;
    // O_NOFOLLOW keeps it so should the folder change meanwhile.
    int fd = raiz_ >= 0 ? ::dup(raiz_) : -1;
    // For "DICOM/A/" this opens "DICOM", then "A" from it, closing each parent on the way; for ""
    // it goes straight to the root's copy. The ending "/" is required: without it `barra` would be
    // npos.
    for (std::string_view resto = relativo; fd >= 0 && !resto.empty();) {
        const auto barra = resto.find('/');
        const std::string componente(resto.substr(0, barra));
        const int sub = ::openat(fd, componente.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = sub;
        resto.remove_prefix(barra + 1);
    }
    if (fd >= 0) {
        // From here the stream owns `fd`, and closedir closes it.
        if (DIR* dir = ::fdopendir(fd)) {
            novo = std::make_unique<indice>();
            // A dup shares the root's read position: start from the first entry.
            ::rewinddir(dir);
            while (const dirent* entrada = ::readdir(dir)) {
                const std::string nome = entrada->d_name;
                if (nome == "." || nome == "..") continue;
                novo->exatos.emplace(nome, tipo_de(::dirfd(dir), *entrada));
                novo->dobrados.emplace(dobrar_caixa(nome), nome);
            }
            ::closedir(dir);
        } else {
            ::close(fd);
        }
    }
    // The index lives on the heap, so the pointer stays valid when later insertions rehash the
    // map.
    return indices_.emplace(relativo, std::move(novo)).first->second.get();
}

std::optional<std::string> referencias_cd::caminho(std::string_view id)
{
    // System calls end a name at its first NUL, so an ID that holds one is refused.
    if (id.empty() || id.front() == '\\' || id.find('\0') != std::string_view::npos) return std::nullopt;
    std::string relativo;
    while (true) {
        const auto barra = id.find('\\');
        const std::string_view componente = id.substr(0, barra);
        if (componente.empty() || componente == "." || componente == ".."
            || componente.find('/') != std::string_view::npos)
            return std::nullopt;
        const indice* pasta = indice_de(relativo);
        if (!pasta) return std::nullopt;
        std::string nome(componente);
        auto entrada = pasta->exatos.find(nome);
        if (entrada == pasta->exatos.end()) {
            // With "dicom/im1" on disk, the ID "DICOM\IM1" fails the exact lookup twice and comes
            // back as "dicom/im1".
            const auto dobrado = pasta->dobrados.find(dobrar_caixa(componente));
            if (dobrado == pasta->dobrados.end()) return std::nullopt;
            nome = dobrado->second;
            entrada = pasta->exatos.find(nome);
        }
        const bool ultimo = barra == std::string_view::npos;
        // The last component must be a regular file and the ones before it folders. An exact name
        // of the wrong type ends the search; no other letter case is tried.
        if (entrada->second != (ultimo ? tipo_entrada::arquivo : tipo_entrada::pasta)) return std::nullopt;
        relativo += nome;
        if (ultimo) return relativo;
        relativo += '/';
        id.remove_prefix(barra + 1);
    }
}

} // namespace mirevo
