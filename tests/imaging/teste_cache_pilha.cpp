// Scrolling a stack in the core: the order images are read ahead in, and
// the cache that keeps the ones nearest the image on show.

#include "antecipacao.h"
#include "apoio_imagens.h"
#include "cache_pilha.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace mirevo {
namespace {

struct caso_antecipacao {
    const char* nome;
    std::uint32_t atual;
    int sentido;
    std::uint32_t total;
    std::set<std::uint32_t> prontas;
    std::vector<std::uint32_t> ordem;  // the first images read, in order
};

void PrintTo(const caso_antecipacao& c, std::ostream* os) { *os << c.nome; }

class antecipacao : public testing::TestWithParam<caso_antecipacao> {};

TEST_P(antecipacao, ordem_de_leitura)
{
    const auto& c = GetParam();
    std::set<std::uint32_t> prontas = c.prontas;
    std::vector<std::uint32_t> ordem;
    while (ordem.size() < c.ordem.size()) {
        const auto i = proxima_antecipacao(c.atual, c.sentido, c.total, [&](std::uint32_t k) { return prontas.count(k) != 0; });
        if (!i) break;
        ordem.push_back(*i);
        prontas.insert(*i);
    }
    EXPECT_EQ(ordem, c.ordem);
}

INSTANTIATE_TEST_SUITE_P(
    tabela, antecipacao,
    testing::Values(
        // At the same distance (11), the one ahead first.
        caso_antecipacao{"adiante_dez_atras_dois_depois_o_resto", 50, 1, 100, {50},
                         {51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40, 61, 39}},
        caso_antecipacao{"para_tras", 50, -1, 100, {50},
                         {49, 48, 47, 46, 45, 44, 43, 42, 41, 40, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 39, 61}},
        caso_antecipacao{"perto_do_fim", 97, 1, 100, {97}, {98, 99, 96, 95, 94, 93, 92}},
        caso_antecipacao{"no_inicio", 0, -1, 5, {0}, {1, 2, 3, 4}},
        caso_antecipacao{"pula_as_guardadas", 10, 1, 20, {10, 11, 12, 9}, {13, 14, 15}},
        caso_antecipacao{"atual_ainda_nao_lida", 3, 1, 5, {}, {4, 2, 1, 0, 3}},
        caso_antecipacao{"todas_prontas", 1, 1, 3, {0, 1, 2}, {}},
        caso_antecipacao{"pilha_vazia", 0, 1, 0, {}, {}}),
    [](const auto& info) { return std::string(info.param.nome); });

// One image of `lado` x `lado` 8-bit samples: lado² bytes of budget.
imagem_pilha imagem(int lado)
{
    std::vector<std::uint8_t> v(std::size_t(lado) * lado, 7);
    return {std::make_shared<const conjunto_exame>(),
            std::make_shared<const pixels_normalizados>(teste::matriz_de(v, tipo_amostra::u8, lado, lado))};
}

std::set<std::uint32_t> guardadas(const cache_pilha& c, std::uint32_t total)
{
    std::set<std::uint32_t> s;
    for (std::uint32_t i = 0; i < total; ++i)
        if (c.contem(i)) s.insert(i);
    return s;
}

TEST(cache_pilha, a_mais_distante_sai_primeiro)
{
    cache_pilha c(4 * 100);  // four 10 x 10 images
    for (std::uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(c.guardar(i, imagem(10), 0));
    // On show at 3: 4 comes in, 0 is the farthest.
    EXPECT_TRUE(c.guardar(4, imagem(10), 3));
    EXPECT_EQ(guardadas(c, 10), (std::set<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(c.bytes(), 400u);
    // Farther than everything held, with the budget full: not kept.
    EXPECT_FALSE(c.cabe(9, 100, 3));
    EXPECT_FALSE(c.guardar(9, imagem(10), 3));
    EXPECT_EQ(guardadas(c, 10), (std::set<std::uint32_t>{1, 2, 3, 4}));
    // On show at 8 now: 1 is the farthest and gives way.
    EXPECT_TRUE(c.guardar(8, imagem(10), 8));
    EXPECT_EQ(guardadas(c, 10), (std::set<std::uint32_t>{2, 3, 4, 8}));
    EXPECT_EQ(c.obter(8).pixels->linhas(), 10u);
    EXPECT_EQ(c.obter(1).pixels, nullptr);
}

TEST(cache_pilha, substituir_e_limpar_acertam_os_bytes)
{
    cache_pilha c(1000);
    EXPECT_TRUE(c.guardar(2, imagem(10), 2));
    EXPECT_TRUE(c.guardar(2, imagem(20), 2));
    EXPECT_EQ(c.bytes(), 400u);
    EXPECT_EQ(c.quantidade(), 1u);
    EXPECT_FALSE(c.guardar(3, imagem(40), 3));  // larger than the whole budget
    c.limpar();
    EXPECT_EQ(c.bytes(), 0u);
    EXPECT_EQ(c.quantidade(), 0u);
}

struct caso_orcamento {
    const char* nome;
    std::uint64_t memoria;
    std::size_t orcamento;
};

class orcamento : public testing::TestWithParam<caso_orcamento> {};

TEST_P(orcamento, o_menor_de_512_mib_e_um_quarto_da_memoria)
{
    EXPECT_EQ(orcamento_pilha(GetParam().memoria), GetParam().orcamento);
}

INSTANTIATE_TEST_SUITE_P(tabela, orcamento,
                         testing::Values(caso_orcamento{"maquina_grande", 16ull << 30, std::size_t(512) << 20},
                                         caso_orcamento{"dois_gib_no_limite", 2ull << 30, std::size_t(512) << 20},
                                         caso_orcamento{"um_gib", 1ull << 30, std::size_t(256) << 20}),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace mirevo
