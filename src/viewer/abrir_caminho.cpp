/*
 * Asks the file system whether a path belongs in the exam browser or is to be loaded. An empty
 * result from pasta_a_navegar is what sends abrir_caminho to the load; a path that stat cannot
 * reach gives one too, so it is the load that meets the bad path.
 */
#include "abrir_caminho.h"

#include "mirevo.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace mirevo::visualizador {

namespace {

bool dicomdir(std::string_view nome)
{
    constexpr std::string_view esperado = "dicomdir";
    if (nome.size() != esperado.size()) return false;
    for (std::size_t i = 0; i < nome.size(); ++i) {
        // Only ASCII letters are folded, by hand, so the locale has no say in the match.
        const char c = nome[i] >= 'A' && nome[i] <= 'Z' ? char(nome[i] - 'A' + 'a') : nome[i];
        if (c != esperado[i]) return false;
    }
    return true;
}

// The browser titles itself with the folder's last component: "." or a
// trailing "/" would leave it saying nothing.
std::string absoluta(const std::string& pasta)
{
    // Given nullptr, realpath allocates the result with malloc, hence the free deleter. On failure
    // it returns null and the path is used as given.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(pasta.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : pasta;
}

} // namespace

std::optional<std::string> pasta_a_navegar(const std::string& caminho)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as a folder.
    if (::stat(caminho.c_str(), &info) != 0) return std::nullopt;
    if (S_ISDIR(info.st_mode)) return absoluta(caminho);
    const auto barra = caminho.rfind('/');
    const std::string_view nome = barra == std::string::npos ? caminho : std::string_view(caminho).substr(barra + 1);
    if (!S_ISREG(info.st_mode) || !dicomdir(nome)) return std::nullopt;
    if (barra == std::string::npos) return absoluta(".");
    // In "/DICOMDIR" the slash is at 0 and the prefix would be empty, so the root is named
    // outright; "/cd/DICOMDIR" gives "/cd".
    return absoluta(barra == 0 ? "/" : caminho.substr(0, barra));
}

void abrir_caminho(mirevo& janela, const std::string& caminho)
{
    if (const auto pasta = pasta_a_navegar(caminho)) janela.abrir_navegador(*pasta);
    else janela.carregar_exame_direto(caminho);
}

} // namespace mirevo::visualizador
