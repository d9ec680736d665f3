// The TLM marker the HTJ2K RPCL fixtures carry: it must list every
// tile-part of the code stream with its true length, or a decoder that
// trusts it reads the wrong bytes.

#include "codificadores_externos.h"
#include "tlm_j2k.h"

#include <gtest/gtest.h>

namespace {

using namespace mirevo::testes;

TEST(tlm, lista_cada_parte_de_ladrilho_com_o_seu_comprimento)
{
    quadro_cru q;
    q.linhas = q.colunas = 80;
    q.bits = 12;
    for (int i = 0; i < q.linhas * q.colunas; ++i) q.amostras.push_back((i * 37) % 4096);
    opcoes_htj2k o;
    o.rpcl = true;
    o.ladrilho = 32;
    const std::vector<std::uint8_t> sem = codificar_htj2k(q, o);
    ASSERT_TRUE(partes_no_tlm(sem).empty());
    const std::vector<std::uint8_t> com = com_tlm(sem);
    const std::vector<parte_ladrilho> partes = partes_de_ladrilho(com);
    ASSERT_EQ(partes.size(), 9u);  // 3 x 3 tiles
    EXPECT_EQ(partes, partes_de_ladrilho(sem));
    EXPECT_EQ(partes_no_tlm(com), partes);
    EXPECT_EQ(com.size(), sem.size() + 6 + 6 * partes.size());
}

} // namespace
