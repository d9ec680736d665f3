// The measuring tools without widgets: what the ruler draws and measures for
// a sequence of right-button events, and the box that routes them.

#include "apoio_imagens.h"
#include "caixa_ferramentas.h"
#include "regua.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mirevo {
namespace {

// A 200 x 200 exam on a 420 x 420 canvas: scale 2, rows 0.5 mm apart and
// columns 0.25 mm.
struct exame_na_vista {
    vista v;
    pixels_normalizados pixels{teste::matriz_sintetica(200, 200, 1)};

    explicit exame_na_vista(bool renderizada = true)
    {
        v.definir_calibracao({{0.5, 0.25}, unidade_medida::mm});
        if (renderizada) v.aplicar(v.enquadrar(420, 420, 200, 200), 420, 420);
    }
    contexto_medida contexto() const { return {v, pixels}; }
};

struct evento {
    enum tipo { pressionar, mover, soltar, renderizar } o_que;
    ponto p{};
};

struct caso_regua {
    const char* nome;
    bool renderizada;
    std::vector<evento> eventos;
    desenho esperado;
    bool em_andamento = false;
};

class regua_eventos : public testing::TestWithParam<caso_regua> {};

TEST_P(regua_eventos, desenha_e_mede)
{
    const auto& c = GetParam();
    exame_na_vista e(c.renderizada);
    regua r;
    for (const auto& ev : c.eventos) {
        switch (ev.o_que) {
        case evento::pressionar: r.iniciar(ev.p, e.contexto()); break;
        case evento::mover: r.mover(ev.p, e.contexto()); break;
        case evento::soltar: r.finalizar(ev.p, e.contexto()); break;
        case evento::renderizar: r.limpar(); break;
        }
    }
    EXPECT_EQ(r.desenho_atual(), c.esperado);
    EXPECT_EQ(r.em_andamento(), c.em_andamento);
}

using e = evento;

INSTANTIATE_TEST_SUITE_P(
    tabela, regua_eventos,
    testing::Values(
        // 200 canvas pixels across are 100 image pixels of 0.25 mm.
        caso_regua{"horizontal",
                   true,
                   {{e::pressionar, {100, 200}}, {e::mover, {300, 200}}, {e::soltar, {300, 200}}},
                   {{{{100, 200}, {300, 200}}}, {{{300, 215}, "25.00 mm"}}}},
        // The release point does not move the line.
        caso_regua{"linha_fica_no_ultimo_movimento",
                   true,
                   {{e::pressionar, {200, 100}}, {e::mover, {200, 300}}, {e::soltar, {200, 320}}},
                   {{{{200, 100}, {200, 300}}}, {{{200, 335}, "55.00 mm"}}}},
        caso_regua{"mesmo_ponto",
                   true,
                   {{e::pressionar, {150, 150}}, {e::soltar, {150, 150}}},
                   {{{{150, 150}, {150, 150}}}, {{{150, 165}, "0.00 mm"}}}},
        caso_regua{"em_andamento",
                   true,
                   {{e::pressionar, {10, 20}}, {e::mover, {30, 40}}},
                   {{{{10, 20}, {30, 40}}}, {}},
                   true},
        // The render removes the line; the release still measures.
        caso_regua{"render_durante_a_medida",
                   true,
                   {{e::pressionar, {100, 100}}, {e::mover, {200, 100}}, {e::renderizar}, {e::mover, {220, 100}},
                    {e::soltar, {220, 100}}},
                   {{}, {{{220, 115}, "15.00 mm"}}}},
        caso_regua{"render_apaga_tudo",
                   true,
                   {{e::pressionar, {1, 1}}, {e::soltar, {5, 1}}, {e::pressionar, {1, 9}}, {e::soltar, {5, 9}},
                    {e::renderizar}},
                   {}},
        // No render, no scale: the line stays and nothing is written.
        caso_regua{"sem_render",
                   false,
                   {{e::pressionar, {100, 200}}, {e::mover, {300, 200}}, {e::soltar, {300, 200}}},
                   {{{{100, 200}, {300, 200}}}, {}}},
        caso_regua{"ociosa_ignora_movimento_e_soltura",
                   true,
                   {{e::mover, {30, 40}}, {e::soltar, {30, 40}}},
                   {}},
        // A second press without a release keeps the first line.
        caso_regua{"segunda_pressao",
                   true,
                   {{e::pressionar, {0, 0}}, {e::mover, {8, 0}}, {e::pressionar, {0, 4}}, {e::soltar, {0, 4}}},
                   {{{{0, 0}, {8, 0}}, {{0, 4}, {0, 4}}}, {{{0, 19}, "0.00 mm"}}}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(caixa_ferramentas, a_regua_e_a_primeira_e_a_padrao)
{
    const auto lista = ferramentas_disponiveis();
    ASSERT_FALSE(lista.empty());
    EXPECT_EQ(lista.front().chave, "regua");
    caixa_ferramentas caixa;
    EXPECT_EQ(caixa.escolhida(), 0u);
    EXPECT_NE(dynamic_cast<regua*>(&caixa.ativa()), nullptr);
    EXPECT_EQ(caixa.desenhos().size(), lista.size());
}

TEST(caixa_ferramentas, escolha_fora_da_lista_e_ignorada_e_limpar_apaga_todas)
{
    exame_na_vista e;
    caixa_ferramentas caixa;
    caixa.ativa().iniciar({1, 1}, e.contexto());
    caixa.ativa().finalizar({5, 1}, e.contexto());
    caixa.escolher(ferramentas_disponiveis().size());
    EXPECT_EQ(caixa.escolhida(), 0u);
    EXPECT_FALSE(caixa.desenhos().front().linhas.empty());
    caixa.limpar();
    for (const auto& d : caixa.desenhos()) EXPECT_EQ(d, desenho{});
}

} // namespace
} // namespace mirevo
