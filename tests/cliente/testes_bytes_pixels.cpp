// Samples borrowed from the reader's sealed memory are shared while only
// read, copied once before any write, and released with their last holder.

#include "exame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// Lends its own array and counts the releases in place of freeing anything. The deleter keeps this
// object's address, so the object must outlive every bytes_pixels made from it, and must not be
// moved.
struct emprestimo {
    std::array<std::byte, 4> memoria{std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}};
    int liberacoes = 0;

    mirevo::bytes_pixels emprestar()
    {
        return mirevo::bytes_pixels::emprestados(
            std::shared_ptr<const std::byte>(memoria.data(), [this](const std::byte*) { ++liberacoes; }), memoria.size());
    }
};

TEST(bytes_pixels, leitura_usa_a_memoria_emprestada)
{
    emprestimo e;
    const mirevo::bytes_pixels b = e.emprestar();
    EXPECT_TRUE(b.emprestado());
    EXPECT_EQ(b.data(), e.memoria.data());
    EXPECT_EQ(b.size(), 4u);
    // b is const, so indexing only reads and the loan stays in place.
    EXPECT_EQ(b[2], std::byte{3});
}

TEST(bytes_pixels, escrita_copia_antes_e_nao_toca_o_emprestimo)
{
    emprestimo e;
    mirevo::bytes_pixels b = e.emprestar();
    // Indexing a non-const object for writing makes the private copy and drops the loan at once,
    // hence one release before b is gone.
    b[0] = std::byte{9};
    EXPECT_FALSE(b.emprestado());
    EXPECT_EQ(e.liberacoes, 1);
    EXPECT_EQ(e.memoria[0], std::byte{1});
    EXPECT_EQ(b, mirevo::bytes_pixels(std::vector<std::byte>{std::byte{9}, std::byte{2}, std::byte{3}, std::byte{4}}));
}

TEST(bytes_pixels, copias_compartilham_e_a_ultima_libera)
{
    emprestimo e;
    {
        const mirevo::bytes_pixels a = e.emprestar();
        const mirevo::bytes_pixels b = a;
        EXPECT_EQ(b.data(), a.data());
        EXPECT_EQ(e.liberacoes, 0);
    }
    // Both holders have left the inner scope, yet the deleter ran once.
    EXPECT_EQ(e.liberacoes, 1);
}

TEST(bytes_pixels, vetor_atribuido_substitui_o_emprestimo)
{
    emprestimo e;
    mirevo::bytes_pixels b = e.emprestar();
    b = std::vector<std::byte>(2, std::byte{5});
    EXPECT_FALSE(b.emprestado());
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(e.liberacoes, 1);
}

} // namespace
