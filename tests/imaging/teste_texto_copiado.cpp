#include "texto_copiado.h"

#include <gtest/gtest.h>

namespace mirevo {
namespace {

struct caso_copia {
    const char* nome;
    std::optional<texto_na_imagem> texto;
    std::vector<desenho> desenhos;
    std::string esperado;
};

texto_na_imagem cantos()
{
    texto_na_imagem t;
    t.superior_esquerdo = {"SILVA MARIA", "ID 123"};
    t.superior_direito = {"Hospital"};
    t.inferior_esquerdo = {"Zoom 100%", "Padrão"};
    t.inferior_direito = {"CT", "512 × 512"};
    t.orientacao = letras_orientacao{"R", "L", "A", "P"};
    return t;
}

// The on-image text of an exam whose patient has no name.
texto_na_imagem anonimo()
{
    conjunto_exame ds;
    ds.definir("PatientName", "");
    ds.definir("PatientID", "7");
    return montar_texto_na_imagem(ds, {});
}

desenho medida(std::vector<std::string> textos)
{
    desenho d;
    d.linhas.push_back({{0, 0}, {10, 10}});
    for (auto& t : textos) d.rotulos.push_back({{5, 5}, std::move(t)});
    return d;
}

class copia : public ::testing::TestWithParam<caso_copia> {};

TEST_P(copia, le_como_a_tela)
{
    EXPECT_EQ(texto_copiado(GetParam().texto, GetParam().desenhos), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    casos, copia,
    ::testing::Values(
        caso_copia{"nada", std::nullopt, {}, ""},
        caso_copia{"so_os_cantos_em_ordem_de_leitura", cantos(), {},
                   "SILVA MARIA\nID 123\nHospital\nZoom 100%\nPadrão\nCT\n512 × 512\n"},
        caso_copia{"paciente_sem_nome", anonimo(), {}, "Sem nome\nID 7\nZoom 100%\nPadrão\n"},
        caso_copia{"medidas_sem_texto_na_imagem", std::nullopt,
                   {medida({"12.5 mm"}), desenho{}, medida({"Média 41.2 HU", "DP 3.0"})},
                   "12.5 mm\nMédia 41.2 HU\nDP 3.0\n"},
        caso_copia{"cantos_depois_medidas", cantos(), {medida({"37.5°"})},
                   "SILVA MARIA\nID 123\nHospital\nZoom 100%\nPadrão\nCT\n512 × 512\n37.5°\n"}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace mirevo
