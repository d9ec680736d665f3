// A multi-frame file cut short inside its last frame: the frames before the
// cut decode to exactly what the whole file holds, and only the cut frame is
// refused, so the viewer can show the rest.

#include "arquivo_temporario.h"
#include "decodificador.h"
#include "fixtures_dicom.h"
#include "protocolo_leitor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mirevo::testes::opcoes_fixture;
namespace sintaxe = mirevo::testes::sintaxe;

struct caso_corte {
    const char* nome;
    opcoes_fixture opcoes;
};

opcoes_fixture tres_quadros(const char* ts, int fragmento_kb = 0, bool tabela = true)
{
    opcoes_fixture o;
    o.linhas = o.colunas = 64;
    o.quadros = 3;
    o.sintaxe = ts;
    o.fragmento_kb = fragmento_kb;
    o.tabela_deslocamentos = tabela;
    return o;
}

class quadro_cortado : public testing::TestWithParam<caso_corte> {};

TEST_P(quadro_cortado, so_o_quadro_cortado_falha)
{
    mirevo::testes::pasta_temporaria pasta;
    const auto inteiro = pasta.caminho("inteiro.dcm");
    const auto cortado = pasta.caminho("cortado.dcm");
    opcoes_fixture o = GetParam().opcoes;
    mirevo::testes::escrever_dicom(inteiro, o);
    // The sequence delimiter (encapsulated data) and the last bytes of the
    // last frame.
    o.cortar_final = 10;
    mirevo::testes::escrever_dicom(cortado, o);
    for (std::uint32_t q = 0; q < 2; ++q) {
        SCOPED_TRACE(q);
        const auto esperado = mirevo::decodificar_arquivo(inteiro.string(), q).pixels;
        const auto lido = mirevo::decodificar_arquivo(cortado.string(), q).pixels;
        EXPECT_EQ(lido.quadros, 3u);
        EXPECT_EQ(lido.quadro, q);
        EXPECT_TRUE(lido.dados == esperado.dados);
    }
    try {
        mirevo::decodificar_arquivo(cortado.string(), 2);
        FAIL() << "o quadro cortado deveria ser recusado";
    } catch (const mirevo::erro_leitura& e) {
        EXPECT_STREQ(e.what(), "o arquivo está incompleto");
    }
}

INSTANTIATE_TEST_SUITE_P(
    sintaxes, quadro_cortado,
    testing::Values(caso_corte{"explicita_le", tres_quadros(sintaxe::explicita_le)},
                    caso_corte{"rle", tres_quadros(sintaxe::rle)},
                    caso_corte{"jpeg_lossless", tres_quadros(sintaxe::jpeg_lossless_sv1)},
                    caso_corte{"jpeg_ls_fragmentos_com_tabela", tres_quadros(sintaxe::jpeg_ls_lossless, 1)},
                    caso_corte{"jpeg_ls_fragmentos_sem_tabela", tres_quadros(sintaxe::jpeg_ls_lossless, 1, false)},
                    caso_corte{"j2k", tres_quadros(sintaxe::j2k_lossless)}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
