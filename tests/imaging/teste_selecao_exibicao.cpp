// The display selector's choices without widgets: which entry is chosen
// and which window it shows, through a sequence of the user's moves.

#include "selecao_exibicao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirevo {
namespace {

// The two windows share their first two values and differ in centre and width, so an answer shows
// which of them it holds.
const janela_exibicao arquivo{1, -1024, 40, 400};
const janela_exibicao arrastada{1, -1024, 60, 500};

// The default picture, the file's window, a disabled preset.
std::vector<opcao_exibicao> opcoes()
{
    // The default entry carries no window, so accepting it answers with an empty one. The preset
    // at index 2 is disabled, and index 3 lies just past the list until a dragged window takes it.
    return {{"padrao", "Padrão (mín–máx)", std::nullopt, true},
            {"arquivo", "Janela do arquivo", arquivo, true},
            {"cerebro", "Cérebro (80/40)", janela_exibicao{1, 0, 40, 80}, false}};
}

// The index matters to escolher alone; the other two moves leave it at 0.
struct passo {
    enum { escolher, personalizar, resetar } o_que;
    int indice = 0;
};

struct caso_selecao {
    const char* nome;
    std::vector<passo> passos;
    int escolhida;
    bool personalizada;
    // False too for a case with no escolher step, since no answer was ever stored.
    bool ultima_aceita;                            // the last escolher's answer
    std::optional<janela_exibicao> ultima_janela;  // what it showed, when accepted
};

class selecao_caso : public testing::TestWithParam<caso_selecao> {};

TEST_P(selecao_caso, escolhe_e_guarda)
{
    const auto& c = GetParam();
    selecao_exibicao s;
    s.preencher(opcoes());
    // Two levels: the outer optional says whether the choice was accepted, the inner one which
    // window it shows. An accepted default is a full outer value around an empty inner one.
    std::optional<std::optional<janela_exibicao>> resposta;
    for (const auto& p : c.passos) {
        // Each escolher replaces the previous answer. In desabilitada_nao_muda the accepted 1 is
        // followed by a refused 2, so the answer ends empty while the selection stays at 1.
        if (p.o_que == passo::escolher) resposta = s.escolher(p.indice);
        else if (p.o_que == passo::personalizar) s.personalizar(arrastada);
        else s.resetar();
    }
    EXPECT_EQ(s.escolhida(), c.escolhida);
    EXPECT_EQ(s.tem_personalizada(), c.personalizada);
    EXPECT_EQ(resposta.has_value(), c.ultima_aceita);
    // EXPECT_EQ does not stop the test on a mismatch, so the answer is checked again before it is
    // dereferenced.
    if (resposta && c.ultima_aceita) {
        EXPECT_EQ(*resposta, c.ultima_janela);
    }
}

// A drag gives no answer of its own: arrasto_escolhe_a_propria ends on entry 3 but still holds
// arquivo from the earlier choice. After a reset, index 3 is outside the list again and is
// refused, leaving entry 0.
INSTANTIATE_TEST_SUITE_P(
    tabela, selecao_caso,
    testing::Values(caso_selecao{"ao_carregar", {}, 0, false, false, std::nullopt},
                    caso_selecao{"janela_do_arquivo", {{passo::escolher, 1}}, 1, false, true, arquivo},
                    caso_selecao{"volta_ao_padrao", {{passo::escolher, 1}, {passo::escolher, 0}}, 0, false, true,
                                 std::nullopt},
                    caso_selecao{"desabilitada_nao_muda", {{passo::escolher, 1}, {passo::escolher, 2}}, 1, false,
                                 false, std::nullopt},
                    caso_selecao{"fora_da_lista", {{passo::escolher, 3}}, 0, false, false, std::nullopt},
                    caso_selecao{"arrasto_escolhe_a_propria", {{passo::escolher, 1}, {passo::personalizar}}, 3,
                                 true, true, arquivo},
                    caso_selecao{"a_propria_volta",
                                 {{passo::personalizar}, {passo::escolher, 1}, {passo::escolher, 3}},
                                 3,
                                 true,
                                 true,
                                 arrastada},
                    caso_selecao{"reset_esquece_a_propria",
                                 {{passo::personalizar}, {passo::resetar}, {passo::escolher, 3}},
                                 0,
                                 false,
                                 false,
                                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.nome); });

// With an empty list there is no default to fall back on: the selection is -1 and even index 0 is
// refused.
TEST(selecao_exibicao, sem_entradas_nada_e_escolhido)
{
    selecao_exibicao s;
    s.preencher({});
    EXPECT_EQ(s.escolhida(), -1);
    EXPECT_FALSE(s.escolher(0));
}

// Filling again, even with an identical list, drops the dragged window and returns the selection
// from 3 to 0.
TEST(selecao_exibicao, novo_exame_esquece_a_propria)
{
    selecao_exibicao s;
    s.preencher(opcoes());
    s.personalizar(arrastada);
    s.preencher(opcoes());
    EXPECT_FALSE(s.tem_personalizada());
    EXPECT_EQ(s.escolhida(), 0);
}

} // namespace
} // namespace mirevo
