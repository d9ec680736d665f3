/*
 * Joins a folder and a name so that "/a" and "/a/" with "b" both give "/a/b".
 */
#include "caminho.h"

namespace mirevo {

std::string juntar_caminho(const std::string& pasta, const std::string& nome)
{
    if (nome.starts_with('/')) return nome;
    if (pasta.empty() || pasta.ends_with('/')) return pasta + nome;
    return pasta + '/' + nome;
}

} // namespace mirevo
