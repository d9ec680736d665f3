/*
 * Checks that em_paralelo hands out the range from 0 to total in half-open pieces that cover it
 * once, returns when the work is done, and passes an exception from a piece on to its caller.
 */
#include "paralelo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace mirevo {
namespace {

class em_paralelo_cobre : public testing::TestWithParam<std::pair<int, int>> {};

// Every item is visited exactly once, whatever the split.
TEST_P(em_paralelo_cobre, cada_item_uma_vez)
{
    const auto [total, minimo] = GetParam();
    // Atomic because pieces may run on different threads at once.
    std::vector<std::atomic<int>> visitas(total);
    for (int repeticao = 0; repeticao < 50; ++repeticao)
        em_paralelo(total, minimo, [&](int inicio, int fim) {
            for (int i = inicio; i < fim; ++i) ++visitas[i];
        });
    for (int i = 0; i < total; ++i) EXPECT_EQ(visitas[i].load(), 50) << i;
}

// Includes totals below the minimum and an empty range.
INSTANTIATE_TEST_SUITE_P(tamanhos, em_paralelo_cobre,
                         testing::Values(std::pair{1, 1}, std::pair{2, 1}, std::pair{7, 1}, std::pair{1000, 32},
                                         std::pair{31, 32}, std::pair{0, 1}));

TEST(em_paralelo, falha_de_uma_parte_chega_ao_chamador)
{
    EXPECT_THROW(em_paralelo(100, 1,
                             [](int inicio, int) {
                                 // Only pieces after the first fail, so the range must be split
                                 // for anything to be thrown.
                                 if (inicio > 0) throw std::runtime_error("parte");
                             }),
                 std::runtime_error);
    // The helpers are still usable afterwards.
    std::atomic<int> soma = 0;
    em_paralelo(100, 1, [&](int inicio, int fim) { soma += fim - inicio; });
    EXPECT_EQ(soma.load(), 100);
}

} // namespace
} // namespace mirevo
