// The exam's elements as the viewer receives them: by keyword, as UTF-8
// text without DICOM padding, every value kept.
#include "arquivo_temporario.h"
#include "decodificador.h"
#include "elementos.h"
#include "protocolo_leitor.h"
#include "fixtures_dicom.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using mirevo::testes::opcoes_fixture;

struct caso_elemento {
    std::string nome;
    std::vector<std::pair<std::string, std::string>> gravados;  // raw bytes
    std::string palavra;
    std::string esperado;
    std::string sintaxe = mirevo::testes::sintaxe::explicita_le;
};

std::ostream& operator<<(std::ostream& os, const caso_elemento& c) { return os << c.nome; }

const caso_elemento casos[] = {
    {"varios_valores", {{"PixelSpacing", "0.5\\0.25"}}, "PixelSpacing", "0.5\\0.25"},
    {"espacamento_de_tc", {{"Modality", "CT"}, {"PixelSpacing", "0.5\\0.25"}}, "PixelSpacing", "0.5\\0.25"},
    {"espacos_nos_numeros", {{"PixelSpacing", " 0.5 \\0.25 "}}, "PixelSpacing", "0.5\\0.25"},
    {"us_em_decimal", {}, "Rows", "48"},
    {"us_big_endian", {}, "Columns", "40", mirevo::testes::sintaxe::explicita_be},
    {"us_implicita", {}, "BitsStored", "16", mirevo::testes::sintaxe::implicita_le},
    {"ds_implicita", {{"SliceThickness", "2.5 "}}, "SliceThickness", "2.5", mirevo::testes::sintaxe::implicita_le},
    {"fd_em_decimal", {{"ImagerPixelSpacing", "0.125"}}, "ImagerPixelSpacing", "0.125"},
    {"fl_varios_valores", {{"CompensatorDivergence", "0.5\\-2"}}, "CompensatorDivergence", "0.5\\-2"},
    {"ul_em_decimal", {{"RegionFlags", "4000000000"}}, "RegionFlags", "4000000000"},
    {"sl_negativo", {{"ReferencePixelX0", "-7"}}, "ReferencePixelX0", "-7"},
    {"at_em_hexadecimal", {{"FrameIncrementPointer", std::string("\x18\x00\x63\x10", 4)}}, "FrameIncrementPointer",
     "00181063"},
    {"acolchoamento_final", {{"PatientID", "123 "}}, "PatientID", "123"},
    {"uid_com_nulo", {{"StudyInstanceUID", std::string("1.2.3\0", 6)}}, "StudyInstanceUID", "1.2.3"},
    {"vazio_presente", {{"PatientSex", ""}}, "PatientSex", ""},
    {"texto_longo_mantem_espaco_inicial", {{"ImageComments", "  nota"}}, "ImageComments", "  nota"},
    {"latin1", {{"SpecificCharacterSet", "ISO_IR 100"}, {"PatientName", "JO\xC3O^CONCEI\xC7\xC3O"}},
     "PatientName", "JOÃO^CONCEIÇÃO"},
    {"utf8", {{"SpecificCharacterSet", "ISO_IR 192"}, {"PatientName", "JOÃO^CONCEIÇÃO"}},
     "PatientName", "JOÃO^CONCEIÇÃO"},
    {"cirilico", {{"SpecificCharacterSet", "ISO_IR 144"}, {"PatientName", "\xBB\xEE\xDA\xE1\xE2\xDE\xD9"}},
     "PatientName", "Люкстой"},
    {"latin2", {{"SpecificCharacterSet", "ISO_IR 101"}, {"InstitutionName", "\xA3\xF3""d\xBC"}},
     "InstitutionName", "Łódź"},
    {"sem_conjunto_le_latin1", {{"PatientName", "JOS\xC9"}}, "PatientName", "JOSÉ"},
    {"utf8_invalido_substituido", {{"SpecificCharacterSet", "ISO_IR 192"}, {"PatientName", "A\xFF" "B"}},
     "PatientName", "A\xEF\xBF\xBD" "B"},
    {"conjunto_so_para_texto", {{"SpecificCharacterSet", "ISO_IR 144"}, {"Modality", "OT"}}, "Modality", "OT"},
};

class elemento_do_exame : public testing::TestWithParam<caso_elemento> {};

TEST_P(elemento_do_exame, chega_como_texto_utf8)
{
    const caso_elemento& caso = GetParam();
    opcoes_fixture o;
    o.linhas = 48;
    o.colunas = 40;
    o.sintaxe = caso.sintaxe;
    o.elementos = caso.gravados;
    mirevo::testes::pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("exame.dcm");
    mirevo::testes::escrever_dicom(arquivo, o);

    const auto exame = mirevo::decodificar_arquivo(arquivo.string());
    ASSERT_TRUE(exame.ds.contem(caso.palavra));
    EXPECT_EQ(exame.ds.valor(caso.palavra, "N/A"), caso.esperado);
}

INSTANTIATE_TEST_SUITE_P(elementos, elemento_do_exame, testing::ValuesIn(casos),
                         [](const auto& info) { return info.param.nome; });

TEST(elementos_do_exame, omitem_pixels_privados_e_ausentes)
{
    opcoes_fixture o;
    o.elementos = {{"PatientName", "X"}};
    mirevo::testes::pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("exame.dcm");
    mirevo::testes::escrever_dicom(arquivo, o);

    const auto exame = mirevo::decodificar_arquivo(arquivo.string());
    EXPECT_FALSE(exame.ds.contem("PixelData"));
    EXPECT_FALSE(exame.ds.contem("TransferSyntaxUID"));
    EXPECT_EQ(exame.ds.valor("PatientWeight", "N/A"), "N/A");
    for (const auto& [palavra, valor] : exame.ds.elementos()) EXPECT_FALSE(palavra.empty());
}

// The first VOI LUT of the sequence travels flattened; the others, and
// sequences in general, do not.
TEST(elementos_do_exame, primeira_lut_voi_achatada)
{
    DcmDataset ds;
    ds.putAndInsertString(DCM_Modality, "CR");
    for (const char* explicacao : {"NORMAL", "DURA"}) {
        auto* item = new DcmItem;
        const Uint16 descritor[] = {4, 100, 12};
        const Uint16 dados[] = {0, 1000, 3000, 4095};
        item->putAndInsertUint16Array(DCM_LUTDescriptor, descritor, 3);
        item->putAndInsertUint16Array(DCM_LUTData, dados, 4);
        item->putAndInsertString(DCM_LUTExplanation, explicacao);
        ds.insertSequenceItem(DCM_VOILUTSequence, item);
    }
    const mirevo::conjunto_exame lido = mirevo::ler_elementos(ds, mirevo::conjunto_caracteres(""));
    EXPECT_EQ(lido.valor("VOILUTDescriptor", ""), "4\\100\\12");
    EXPECT_EQ(lido.valor("VOILUTData", ""), "0\\1000\\3000\\4095");
    EXPECT_EQ(lido.valor("VOILUTExplanation", ""), "NORMAL");
    EXPECT_FALSE(lido.contem("VOILUTSequence"));
    EXPECT_EQ(lido.valor("Modality", ""), "CR");

    // And the viewer takes them from the answer like any element.
    mirevo::exame_lido exame;
    exame.ds = lido;
    exame.pixels.linhas = exame.pixels.colunas = 1;
    exame.pixels.dados = std::vector<std::byte>(1);
    exame.pixels.tipo = mirevo::tipo_amostra::u8;
    FILE* resposta = std::tmpfile();
    ASSERT_NE(resposta, nullptr);
    mirevo::escrever_exame(fileno(resposta), exame);
    std::string bytes(std::size_t(std::ftell(resposta)), '\0');
    std::rewind(resposta);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), resposta), bytes.size());
    std::fclose(resposta);
    mirevo::fonte_memoria fonte(bytes.data(), bytes.size());
    EXPECT_EQ(mirevo::interpretar_resposta(fonte).exame.ds.elementos(), lido.elementos());
}

} // namespace
