// The lock of the reader process: forbidden calls end it with SIGSYS and the
// viewer gets an error; everything a real file needs still works behind it,
// giving what the same decoding gives in-process.
#include "arquivo_temporario.h"
#include "cliente_leitor.h"
#include "decodificador.h"
#include "fixtures_dicom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace mirevo::testes;

std::string leitor_intruso()
{
    return (std::filesystem::path(mirevo::caminho_leitor_padrao()).parent_path() / "leitor_intruso").string();
}

struct caso_intento {
    const char* intento;
    bool permitido;
};

void PrintTo(const caso_intento& c, std::ostream* os) { *os << c.intento; }

class intento_apos_trava : public testing::TestWithParam<caso_intento> {};

TEST_P(intento_apos_trava, e_barrado_com_sigsys)
{
    pasta_temporaria pasta;
    const auto arquivo = pasta.caminho(GetParam().intento);
    std::ofstream(arquivo) << "entrada";
    const mirevo::cliente_leitor cliente(mirevo::limites_preview, leitor_intruso());
    if (GetParam().permitido) {
        const auto exame = cliente.ler(arquivo.string());
        EXPECT_EQ(exame.ds.valor("EntradaAberta", ""), "sim");
        return;
    }
    try {
        cliente.ler(arquivo.string());
        FAIL() << "a trava deixou passar " << GetParam().intento;
    } catch (const mirevo::erro_leitura& e) {
        EXPECT_NE(std::string(e.what()).find("sinal 31"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::exists(arquivo));
}

INSTANTIATE_TEST_SUITE_P(trava, intento_apos_trava,
                         testing::Values(caso_intento{"nada", true}, caso_intento{"abre_arquivo", false},
                                         caso_intento{"abre_de_novo", false}, caso_intento{"cria_arquivo", false},
                                         caso_intento{"apaga_arquivo", false}, caso_intento{"abre_socket", false},
                                         caso_intento{"socket_local", false}, caso_intento{"executa", false},
                                         caso_intento{"cria_processo", false}),
                         [](const auto& info) { return std::string(info.param.intento); });

struct caso_matriz {
    std::string nome;
    opcoes_fixture opcoes;
};

std::ostream& operator<<(std::ostream& os, const caso_matriz& c) { return os << c.nome; }

caso_matriz matriz(std::string nome, const char* ts, int bits, const char* pi, int planar = 0)
{
    opcoes_fixture o;
    o.linhas = 20;
    o.colunas = 18;
    o.bits_alocados = o.bits_armazenados = bits;
    o.fotometrica = pi;
    o.sintaxe = ts;
    o.planar = planar;
    return {std::move(nome), std::move(o)};
}

caso_matriz texto(std::string nome, std::string conjunto, std::string nome_paciente)
{
    caso_matriz c = matriz(std::move(nome), sintaxe::explicita_le, 8, "MONOCHROME2");
    c.opcoes.elementos = {{"SpecificCharacterSet", std::move(conjunto)},
                          {"PatientName", std::move(nome_paciente)},
                          {"StudyDescription", "T\xC3\xB3rax"}};
    return c;
}

// Every transfer syntax, colour model and character set the reader handles.
const caso_matriz casos_matriz[] = {
    matriz("implicita_le", sintaxe::implicita_le, 16, "MONOCHROME2"),
    matriz("explicita_le", sintaxe::explicita_le, 16, "MONOCHROME2"),
    matriz("explicita_be", sintaxe::explicita_be, 16, "MONOCHROME2"),
    matriz("deflate", sintaxe::deflate, 16, "MONOCHROME2"),
    matriz("rle", sintaxe::rle, 16, "MONOCHROME2"),
    matriz("jpeg_baseline", sintaxe::jpeg_baseline, 8, "MONOCHROME2"),
    matriz("jpeg_estendido", sintaxe::jpeg_estendido, 8, "MONOCHROME2"),
    matriz("jpeg_lossless", sintaxe::jpeg_lossless_sv1, 16, "MONOCHROME2"),
    matriz("jpeg_ls", sintaxe::jpeg_ls_lossless, 16, "MONOCHROME2"),
    matriz("jpeg_ls_com_perda", sintaxe::jpeg_ls_lossy, 16, "MONOCHROME2"),
    matriz("j2k_lossless", sintaxe::j2k_lossless, 16, "MONOCHROME2"),
    matriz("j2k", sintaxe::j2k, 16, "MONOCHROME2"),
    matriz("rgb", sintaxe::explicita_le, 8, "RGB"),
    matriz("rgb_planar", sintaxe::explicita_le, 8, "RGB", 1),
    matriz("rgb_jpeg_baseline", sintaxe::jpeg_baseline, 8, "RGB"),
    matriz("ybr_full_rle", sintaxe::rle, 8, "YBR_FULL"),
    matriz("ybr_full_422", sintaxe::explicita_le, 8, "YBR_FULL_422"),
    matriz("ybr_full_422_jpeg", sintaxe::jpeg_baseline, 8, "YBR_FULL_422"),
    matriz("ybr_rct", sintaxe::j2k_lossless, 8, "YBR_RCT"),
    matriz("ybr_ict", sintaxe::j2k, 8, "YBR_ICT"),
    matriz("paleta_8", sintaxe::explicita_le, 8, "PALETTE COLOR"),
    matriz("paleta_16", sintaxe::explicita_le, 16, "PALETTE COLOR"),
    texto("latin1", "ISO_IR 100", "Jo\xE3o^Concei\xE7\xE3o"),
    texto("utf8", "ISO_IR 192", "Jo\xC3\xA3o"),
    texto("latin9", "ISO_IR 203", "\xA4uro"),
    texto("cirilico", "ISO_IR 144", "\xBF\xE3\xE8\xDA\xD8\xDD"),
    texto("arabe", "ISO_IR 127", "\xC7\xE4"),
    texto("grego", "ISO_IR 126", "\xC1\xE8\xE7\xED\xE1"),
    texto("hebraico", "ISO_IR 138", "\xF9\xF8\xE5\xEF"),
    texto("tailandes", "ISO_IR 166", "\xCA\xC7"),
    texto("katakana", "ISO_IR 13", "\xD4\xCF\xC0"),
    texto("japones_2022", "\\ISO 2022 IR 87", "Yamada^Tarou=\x1b$B;3ED\x1b(B^\x1b$BB@O:\x1b(B"),
    texto("coreano_2022", "\\ISO 2022 IR 149", "Hong^Gildong=\x1b$)C\xfb\xf3^\x1b$)C\xd1\xce\xd4\xd7"),
    texto("chines_2022", "\\ISO 2022 IR 58", "Zhang=\x1b$)A\xd5\xc5"),
    texto("gb18030", "GB18030", "\xD5\xC5^\xD0\xA1\xB6\xAB"),
    texto("gbk", "GBK", "\xD5\xC5"),
};

class leitor_travado : public testing::TestWithParam<caso_matriz> {};

TEST_P(leitor_travado, da_o_mesmo_exame_que_a_decodificacao_direta)
{
    pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("matriz.dcm");
    escrever_dicom(arquivo, GetParam().opcoes);
    const mirevo::exame_lido direto = mirevo::decodificar_arquivo(arquivo.string());
    const mirevo::exame_lido travado = mirevo::cliente_leitor(mirevo::limites_carga).ler(arquivo.string());
    EXPECT_EQ(travado.ds.elementos(), direto.ds.elementos());
    EXPECT_EQ(travado.pixels.linhas, direto.pixels.linhas);
    EXPECT_EQ(travado.pixels.colunas, direto.pixels.colunas);
    EXPECT_EQ(travado.pixels.canais, direto.pixels.canais);
    EXPECT_EQ(travado.pixels.tipo, direto.pixels.tipo);
    EXPECT_TRUE(travado.pixels.dados == direto.pixels.dados);
}

INSTANTIATE_TEST_SUITE_P(matriz, leitor_travado, testing::ValuesIn(casos_matriz),
                         [](const auto& info) { return info.param.nome; });

} // namespace
