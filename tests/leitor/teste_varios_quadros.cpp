// Multi-frame files in the reader: however the encapsulated frames are cut
// into fragments and indexed (one fragment per frame, several with or
// without the Basic Offset Table, the Extended Offset Table), each frame
// decodes to the same samples; and a file cut short inside its last frame
// decodes the frames before the cut and refuses only the cut one, so the
// viewer can show the rest.

#include "arquivo_temporario.h"
#include "decodificador.h"
#include "erro_leitura.h"
#include "fixtures_dicom.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mirevo::testes::opcoes_fixture;
namespace sintaxe = mirevo::testes::sintaxe;

struct caso_corte {
    const char* nome;
    opcoes_fixture opcoes;
};

opcoes_fixture tres_quadros(const char* ts, int fragmento_kb = 0, bool tabela = true, bool estendida = false,
                            const char* fotometrica = "MONOCHROME2")
{
    opcoes_fixture o;
    o.linhas = o.colunas = 64;
    o.quadros = 3;
    o.sintaxe = ts;
    o.fragmento_kb = fragmento_kb;
    o.tabela_deslocamentos = tabela;
    o.tabela_estendida = estendida;
    o.fotometrica = fotometrica;
    if (o.fotometrica != "MONOCHROME2") o.bits_alocados = o.bits_armazenados = 8;
    return o;
}

class quadro_fragmentado : public testing::TestWithParam<caso_corte> {};

// Against the same frames written one fragment per frame: the encoder's
// output is the same bytes, only cut and indexed differently.
TEST_P(quadro_fragmentado, da_o_mesmo_quadro_que_um_fragmento_por_quadro)
{
    mirevo::testes::pasta_temporaria pasta;
    const auto referencia = pasta.caminho("referencia.dcm");
    const auto fragmentado = pasta.caminho("fragmentado.dcm");
    opcoes_fixture o = GetParam().opcoes;
    mirevo::testes::escrever_dicom(fragmentado, o);
    o.fragmento_kb = 0;
    o.tabela_deslocamentos = true;
    o.tabela_estendida = false;
    mirevo::testes::escrever_dicom(referencia, o);
    for (std::uint32_t q = 0; q < 3; ++q) {
        SCOPED_TRACE(q);
        const auto esperado = mirevo::decodificar_arquivo(referencia.string(), q).pixels;
        const auto lido = mirevo::decodificar_arquivo(fragmentado.string(), q).pixels;
        EXPECT_EQ(lido.quadro, q);
        EXPECT_EQ(lido.canais, esperado.canais);
        EXPECT_TRUE(lido.dados == esperado.dados);
    }
    // Frames differ (odd ones are the negative of even ones).
    EXPECT_FALSE(mirevo::decodificar_arquivo(fragmentado.string(), 0).pixels.dados
                 == mirevo::decodificar_arquivo(fragmentado.string(), 1).pixels.dados);
}

INSTANTIATE_TEST_SUITE_P(
    fragmentos, quadro_fragmentado,
    testing::Values(
        caso_corte{"j2k_fragmentos_com_tabela", tres_quadros(sintaxe::j2k_lossless, 1)},
        caso_corte{"j2k_fragmentos_sem_tabela", tres_quadros(sintaxe::j2k_lossless, 1, false)},
        caso_corte{"j2k_tabela_estendida", tres_quadros(sintaxe::j2k_lossless, 1, false, true)},
        caso_corte{"j2k_um_fragmento_sem_tabela", tres_quadros(sintaxe::j2k_lossless, 0, false)},
        caso_corte{"j2k_com_perda_fragmentos_sem_tabela", tres_quadros(sintaxe::j2k, 1, false)},
        caso_corte{"j2k_rct_tabela_estendida", tres_quadros(sintaxe::j2k_lossless, 2, false, true, "YBR_RCT")},
        caso_corte{"jpeg_baseline_ybr_fragmentos_sem_tabela",
                   tres_quadros(sintaxe::jpeg_baseline, 1, false, false, "YBR_FULL_422")},
        caso_corte{"jpeg_baseline_tabela_estendida", tres_quadros(sintaxe::jpeg_baseline, 1, false, true, "RGB")},
        caso_corte{"jpeg_lossless_fragmentos_com_tabela", tres_quadros(sintaxe::jpeg_lossless_sv1, 1)},
        caso_corte{"jpeg_lossless_tabela_estendida", tres_quadros(sintaxe::jpeg_lossless_sv1, 1, false, true)},
        caso_corte{"rle_sem_tabela", tres_quadros(sintaxe::rle, 0, false)},
        caso_corte{"rle_tabela_estendida", tres_quadros(sintaxe::rle, 0, false, true)},
        caso_corte{"paleta_rle_sem_tabela", tres_quadros(sintaxe::rle, 0, false, false, "PALETTE COLOR")}),
    [](const auto& info) { return std::string(info.param.nome); });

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

struct caso_declarado {
    const char* nome;
    opcoes_fixture opcoes;
    const char* declarados;  // Number of Frames as the file gives it
    std::uint32_t quadros;   // as the viewer is told
};

class quadros_declarados : public testing::TestWithParam<caso_declarado> {};

// Encapsulated data that declares more frames than it has fragments holds
// only as many frames as fragments: the count follows the data, every frame
// there decodes, and one past them does not exist.
TEST_P(quadros_declarados, seguem_os_fragmentos)
{
    mirevo::testes::pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("declarado.dcm");
    opcoes_fixture o = GetParam().opcoes;
    o.elementos = {{"NumberOfFrames", GetParam().declarados}};
    mirevo::testes::escrever_dicom(arquivo, o);
    const std::uint32_t quadros = GetParam().quadros;
    for (std::uint32_t q = 0; q < quadros; ++q) {
        SCOPED_TRACE(q);
        const auto lido = mirevo::decodificar_arquivo(arquivo.string(), q).pixels;
        EXPECT_EQ(lido.quadros, quadros);
        EXPECT_EQ(lido.quadro, q);
    }
    try {
        mirevo::decodificar_arquivo(arquivo.string(), quadros);
        FAIL() << "o quadro além dos fragmentos deveria ser recusado";
    } catch (const mirevo::erro_leitura& e) {
        EXPECT_STREQ(e.what(), "o quadro pedido não existe");
    }
}

INSTANTIATE_TEST_SUITE_P(
    contagens, quadros_declarados,
    testing::Values(caso_declarado{"jpeg_2_elevado_a_31", tres_quadros(sintaxe::jpeg_lossless_sv1, 0, false), "2147483648", 3},
                    caso_declarado{"jpeg_maximo", tres_quadros(sintaxe::jpeg_lossless_sv1, 0, false), "4294967295", 3},
                    caso_declarado{"rle_2_elevado_a_31", tres_quadros(sintaxe::rle, 0, false), "2147483648", 3},
                    caso_declarado{"j2k_com_tabela_4", tres_quadros(sintaxe::j2k_lossless, 0, true), "4", 3},
                    caso_declarado{"rle_como_declarado", tres_quadros(sintaxe::rle, 0, false), "3", 3}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
