#include "listagem_pasta.h"

#include <dirent.h>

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
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != sufixo[i]) return false;
    }
    return true;
}

} // namespace

std::vector<std::string> listar_exames(const std::string& pasta)
{
    std::vector<std::string> nomes;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(pasta.c_str()), closedir);
    if (!dir) return nomes;
    while (const dirent* entrada = readdir(dir.get())) {
        const std::string_view nome = entrada->d_name;
        if (termina_em_dcm(nome)) nomes.emplace_back(nome);
    }
    return nomes;
}

} // namespace mirevo
