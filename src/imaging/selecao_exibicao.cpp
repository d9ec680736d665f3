/*
 * Keeps the chosen index in step with the entry list and the optional dragged window, whose index
 * is one past the last entry.
 */
#include "selecao_exibicao.h"

#include <utility>

namespace mirevo {

void selecao_exibicao::preencher(std::vector<opcao_exibicao> opcoes)
{
    opcoes_ = std::move(opcoes);
    resetar();
}

std::optional<std::optional<janela_exibicao>> selecao_exibicao::escolher(int indice)
{
    if (indice == indice_personalizada() && personalizada_) {
        escolhida_ = indice;
        return personalizada_;
    }
    // The upper bound also catches the personal index when there is no personal window, so opcoes_
    // is not read past its end.
    if (indice < 0 || indice >= indice_personalizada() || !opcoes_[std::size_t(indice)].habilitada)
        return std::nullopt;
    escolhida_ = indice;
    return opcoes_[std::size_t(indice)].janela;
}

void selecao_exibicao::personalizar(const janela_exibicao& janela)
{
    personalizada_ = janela;
    escolhida_ = indice_personalizada();
}

void selecao_exibicao::resetar()
{
    personalizada_.reset();
    escolhida_ = opcoes_.empty() ? -1 : 0;
}

} // namespace mirevo
