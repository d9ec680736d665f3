#pragma once
// The folder of an exam CD, against which its DICOMDIR's Referenced File IDs
// are matched. Each sub-folder met is listed once into an index of exact and
// case-folded names, so a listing costs one read of every folder however many
// records it has (a CD copied to disk often comes back in lower case). The
// walk starts from the folder's own descriptor and never follows a link, so
// nothing outside the folder is ever opened or listed.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mirevo {

class referencias_cd {
public:
    explicit referencias_cd(const std::string& pasta);
    ~referencias_cd();
    referencias_cd(const referencias_cd&) = delete;
    referencias_cd& operator=(const referencias_cd&) = delete;

    // A Referenced File ID (components joined by a backslash) as the path,
    // relative to the folder, of a regular file inside it. Each component is
    // matched exactly or, failing that, in any letter case. None for an
    // empty component, "." or "..", a "/" inside one, an absolute path, a
    // missing entry, or a link anywhere on the way, the file itself included.
    std::optional<std::string> caminho(std::string_view id);

private:
    struct indice;
    // The index of the sub-folder `relativo` ("" or ending with "/"); null
    // when it cannot be read.
    const indice* indice_de(const std::string& relativo);

    int raiz_ = -1;
    std::unordered_map<std::string, std::unique_ptr<const indice>> indices_;
};

} // namespace mirevo
