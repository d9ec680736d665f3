#pragma once
// The display selector's state: the entries for the exam on show, the one
// chosen, and the window of the last middle-button drag, offered after the
// entries as one more ("Personalizada") until a reset or a load.

#include "janela.h"

#include <optional>
#include <vector>

namespace mirevo {

class selecao_exibicao {
public:
    // A new exam's entries: the first chosen, no window of the user's own.
    void preencher(std::vector<opcao_exibicao> opcoes);
    const std::vector<opcao_exibicao>& opcoes() const { return opcoes_; }
    // The index of the user's own window, after the entries; while there is one.
    int indice_personalizada() const { return int(opcoes_.size()); }
    bool tem_personalizada() const { return personalizada_.has_value(); }
    // The chosen entry; -1 without any.
    int escolhida() const { return escolhida_; }

    // Chooses entry `indice`: the window it shows (none for the default
    // picture), or nothing when it cannot be chosen (disabled, or absent).
    std::optional<std::optional<janela_exibicao>> escolher(int indice);
    // A drag made `janela`: it becomes the user's own entry, chosen.
    void personalizar(const janela_exibicao& janela);
    // Back to the first entry; the user's own window goes with the view.
    void resetar();

private:
    std::vector<opcao_exibicao> opcoes_;
    std::optional<janela_exibicao> personalizada_;
    int escolhida_ = -1;
};

} // namespace mirevo
