// The exam's elements as the viewer receives them: by keyword, as UTF-8
// text without DICOM padding, every value kept.
#include "arquivo_temporario.h"
#include "decodificador.h"
#include "elementos.h"
#include "protocolo_leitor.h"
#include "fixtures_dicom.h"
#include "textos_exame.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcvrlo.h>
#include <dcmtk/dcmdata/dcvrobow.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using mirevo::testes::opcoes_fixture;

// A file is written with `gravados`, and the text read back under `palavra` must equal `esperado`.
// Rows about the image's own attributes leave `gravados` empty, since the fixture writes those
// from its size and sample settings.
struct caso_elemento {
    std::string nome;
    std::vector<std::pair<std::string, std::string>> gravados;  // raw bytes
    std::string palavra;
    std::string esperado;
    // Kept last and given a default, so that only the rows about a transfer syntax need to name
    // one.
    std::string sintaxe = mirevo::testes::sintaxe::explicita_le;
};

std::ostream& operator<<(std::ostream& os, const caso_elemento& c) { return os << c.nome; }

// The exam as the viewer gets it: written by the reader's side of the wire
// format and parsed by the viewer's.
mirevo::exame_lido pela_resposta(const mirevo::exame_lido& exame)
{
    // The writer takes a file descriptor, so the answer goes through a real file; tmpfile removes
    // it when it is closed.
    FILE* resposta = std::tmpfile();
    if (resposta == nullptr) throw std::runtime_error("tmpfile");
    mirevo::escrever_exame(fileno(resposta), exame);
    // The size is the stream's position, which works because the bytes went straight to the shared
    // descriptor and left its offset at their end. It must be taken before the rewind.
    std::string bytes(std::size_t(std::ftell(resposta)), '\0');
    std::rewind(resposta);
    // The result is kept and tested only after fclose, so the file is closed on a short read too.
    const bool lido = std::fread(bytes.data(), 1, bytes.size(), resposta) == bytes.size();
    std::fclose(resposta);
    if (!lido) throw std::runtime_error("fread");
    mirevo::fonte_memoria fonte(bytes.data(), bytes.size());
    return mirevo::interpretar_resposta(fonte).exame;
}

// Backslashes separate values. The pointer's bytes 18 00 63 10 are two little-endian words, 0018
// and 1063, hence "00181063"; they need an explicit length because a zero byte would end the
// literal. 4000000000 does not fit a signed 32-bit integer, so it shows that UL stays unsigned.
// Empty name groups are dropped from the end of each value, not just of the whole text:
// "SILVA^JOAO==\\SOUZA=" gives "SILVA^JOAO\\SOUZA", while an empty group in the middle stays
// because it holds the third one's place.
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
    {"nome_sem_grupos_finais_vazios", {{"SpecificCharacterSet", "ISO_IR 192"}, {"PatientName", "Wang^XiaoDong=王^小東="}},
     "PatientName", "Wang^XiaoDong=王^小東"},
    {"nome_com_grupo_do_meio_vazio", {{"SpecificCharacterSet", "ISO_IR 192"}, {"PatientName", "Yamada^Tarou==やまだ^たろう"}}, "PatientName",
     "Yamada^Tarou==やまだ^たろう"},
    {"varios_nomes_sem_grupos_finais_vazios", {{"PatientName", "SILVA^JOAO==\\SOUZA="}}, "PatientName", "SILVA^JOAO\\SOUZA"},
    {"conjunto_so_para_texto", {{"SpecificCharacterSet", "ISO_IR 144"}, {"Modality", "OT"}}, "Modality", "OT"},
};

class elemento_do_exame : public testing::TestWithParam<caso_elemento> {};

TEST_P(elemento_do_exame, chega_como_texto_utf8)
{
    const caso_elemento& caso = GetParam();
    opcoes_fixture o;
    // The sides differ so that swapped rows and columns would show; the cases for Rows and Columns
    // expect exactly 48 and 40.
    o.linhas = 48;
    o.colunas = 40;
    o.sintaxe = caso.sintaxe;
    o.elementos = caso.gravados;
    // Declared before the file is written and alive until the test ends, as its destructor deletes
    // the file.
    mirevo::testes::pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("exame.dcm");
    mirevo::testes::escrever_dicom(arquivo, o);

    const auto exame = mirevo::decodificar_arquivo(arquivo.string());
    // Presence is asserted apart from the value: an element stored empty must arrive as empty
    // text, which is not the same as being absent and getting the fallback.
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
    // The transfer syntax sits in the file's meta header, not in the dataset, so it must not
    // appear among the elements.
    EXPECT_FALSE(exame.ds.contem("TransferSyntaxUID"));
    EXPECT_EQ(exame.ds.valor("PatientWeight", "N/A"), "N/A");
    // Elements are keyed by keyword, so one without a keyword has to be left out, not stored under
    // an empty key.
    for (const auto& [palavra, valor] : exame.ds.elementos()) EXPECT_FALSE(palavra.empty());
}

// `descritor` holds the number of entries, the first input value mapped and the bits per entry;
// `entradas_gravadas` is how many entries the data really has.
struct caso_lut {
    std::string nome;
    std::vector<Uint16> descritor;
    std::size_t entradas_gravadas;
    bool enviada;
};

std::ostream& operator<<(std::ostream& os, const caso_lut& c) { return os << c.nome; }

class lut_voi_declarada : public testing::TestWithParam<caso_lut> {};

// A VOI LUT travels only when its data is what its descriptor says; any
// other is dropped (the file still opens without "Janela do arquivo").
TEST_P(lut_voi_declarada, enviada_so_quando_os_dados_correspondem_ao_descritor)
{
    const caso_lut& caso = GetParam();
    DcmDataset ds;
    auto* item = new DcmItem;
    // Only the count matters here, so every entry has the same value.
    const std::vector<Uint16> dados(caso.entradas_gravadas, 7);
    item->putAndInsertUint16Array(DCM_LUTDescriptor, caso.descritor.data(), caso.descritor.size());
    item->putAndInsertUint16Array(DCM_LUTData, dados.data(), dados.size());
    // The dataset takes ownership of the item, which is why nothing here deletes it.
    ds.insertSequenceItem(DCM_VOILUTSequence, item);
    const mirevo::conjunto_exame lido = mirevo::ler_elementos(ds, mirevo::conjunto_caracteres(""));
    // Both keys are checked against the same flag, because a table without its descriptor, or the
    // reverse, could not be applied.
    EXPECT_EQ(lido.contem("VOILUTData"), caso.enviada);
    EXPECT_EQ(lido.contem("VOILUTDescriptor"), caso.enviada);
}

// The entry count is a 16-bit field and cannot hold 65536, so 0 stands for it. Around 256 declared
// entries, 257 and 255 are both refused: the match must be exact. Widths of 8 and 16 bits pass
// while 7 and 17 do not, and a descriptor must have exactly three values.
INSTANTIATE_TEST_SUITE_P(
    elementos_do_exame, lut_voi_declarada,
    testing::Values(caso_lut{"oito_bits", {256, 0, 8}, 256, true},
                    caso_lut{"dezesseis_bits", {4096, 0, 16}, 4096, true},
                    caso_lut{"zero_quer_dizer_65536", {0, 0, 16}, 65536, true},
                    caso_lut{"dados_a_mais", {256, 0, 16}, 257, false},
                    caso_lut{"dados_a_menos", {256, 0, 16}, 255, false},
                    caso_lut{"sete_bits", {256, 0, 7}, 256, false},
                    caso_lut{"dezessete_bits", {256, 0, 17}, 256, false},
                    caso_lut{"descritor_de_dois_valores", {256, 0}, 256, false},
                    caso_lut{"descritor_de_quatro_valores", {256, 0, 16, 0}, 256, false}),
    [](const auto& info) { return info.param.nome; });

// The first VOI LUT of the sequence travels flattened; the others, and
// sequences in general, do not.
TEST(elementos_do_exame, primeira_lut_voi_achatada)
{
    DcmDataset ds;
    ds.putAndInsertString(DCM_Modality, "CR");
    // The two items differ only in their explanation, so that text alone tells which one was
    // taken.
    for (const char* explicacao : {"NORMAL", "DURA"}) {
        auto* item = new DcmItem;
        // Four entries starting at input 100, 12 bits each; 4095 is the largest value 12 bits can
        // hold.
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
    // The item's fields travel under their own VOILUT keys, so the sequence's keyword must not
    // appear beside them.
    EXPECT_FALSE(lido.contem("VOILUTSequence"));
    EXPECT_EQ(lido.valor("Modality", ""), "CR");

    // And the viewer takes them from the answer like any element.
    mirevo::exame_lido exame;
    exame.ds = lido;
    // The smallest consistent picture: one row, one column and one 8-bit sample need exactly one
    // byte of data.
    exame.pixels.linhas = exame.pixels.colunas = 1;
    exame.pixels.dados = std::vector<std::byte>(1);
    exame.pixels.tipo = mirevo::tipo_amostra::u8;
    EXPECT_EQ(pela_resposta(exame).ds.elementos(), lido.elementos());
}

// Elements the viewer never shows travel under whatever name the dictionary
// gives them, or not at all; none of them may cost the file.
struct caso_alheio {
    // Elements to insert, in order. The last one is the element under test, since its value is
    // what the check compares; those before it only prepare the ground, like a private creator.
    std::string nome;
    std::vector<std::pair<DcmTag, std::string>> inseridos;
    std::string palavra;  // the key it travels under; empty when it stays behind
};

std::ostream& operator<<(std::ostream& os, const caso_alheio& c) { return os << c.nome; }

// Odd groups are private: the creator at (0029,0010) reserves (0029,1000) to (0029,10FF), so
// (0029,1001) belongs to it, while (0031,1001) has no creator at all. The 68 letters count the
// "RETIRED_" prefix, 8 + 60, and put a very long key through the wire format.
const caso_alheio casos_alheios[] = {
    {"aposentado", {{DcmTag(DCM_RETIRED_OtherPatientIDs), "OUTRO"}}, "RETIRED_OtherPatientIDs"},
    {"aposentado_de_68_letras", {{DcmTag(DCM_RETIRED_ReferencedGeneralPurposeScheduledProcedureStepTransactionUID), "1.2"}},
     "RETIRED_ReferencedGeneralPurposeScheduledProcedureStepTransactionUID"},
    {"privado_com_criador", {{DcmTag(0x0029, 0x0010, EVR_LO), "ACME"}, {DcmTag(0x0029, 0x1001, EVR_LO), "x"}}, ""},
    {"privado_sem_criador", {{DcmTag(0x0031, 0x1001, EVR_LO), "x"}}, ""},
    {"publico_desconhecido", {{DcmTag(0x0018, 0xEEEE, EVR_LO), "x"}}, ""},
    {"grupo_publico_fora_do_dicionario", {{DcmTag(0x0066, 0x7FF0, EVR_LO), "x"}}, ""},
};

class elemento_alheio : public testing::TestWithParam<caso_alheio> {};

// Starts from a plain exam, inserts the case's elements with DCMTK, saves, then decodes and passes
// the result through the wire format. Whatever happens to the foreign element, the name, modality
// and size must still arrive.
TEST_P(elemento_alheio, nao_impede_o_exame)
{
    const caso_alheio& caso = GetParam();
    mirevo::testes::pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("exame.dcm");
    // Explicit syntax stores each element's type in the file; implicit does not, so there the
    // reader depends on the dictionary, which lacks some of these tags.
    for (const char* sintaxe : {mirevo::testes::sintaxe::explicita_le, mirevo::testes::sintaxe::implicita_le}) {
        SCOPED_TRACE(sintaxe);
        opcoes_fixture o;
        o.linhas = 48;
        o.colunas = 40;
        o.sintaxe = sintaxe;
        o.elementos = {{"PatientName", "SILVA^JOAO"}, {"Modality", "MR"}};
        mirevo::testes::escrever_dicom(arquivo, o);
        DcmFileFormat ff;
        ASSERT_TRUE(ff.loadFile(arquivo.c_str()).good());
        for (const auto& [tag, valor] : caso.inseridos) {
            // Tags outside the dictionary would come out as UN.
            DcmElement* e = tag.getEVR() == EVR_LO ? new DcmLongString(tag) : nullptr;
            // Any other type is left to DCMTK, which picks the element class from the tag and sets
            // `e`.
            if (e == nullptr) {
                ASSERT_TRUE(DcmItem::newDicomElement(e, tag).good());
            }
            ASSERT_TRUE(e->putString(valor.c_str()).good());
            // Once inserted, the element belongs to the dataset; `true` replaces one already
            // stored under the same tag.
            ASSERT_TRUE(ff.getDataset()->insert(e, true).good());
        }
        // EXS_Unknown keeps the syntax the file was loaded with, so the implicit pass really saves
        // an implicit file.
        ASSERT_TRUE(ff.saveFile(arquivo.c_str(), EXS_Unknown).good());

        // Through the wire format, as the viewer receives it.
        const auto recebido = pela_resposta(mirevo::decodificar_arquivo(arquivo.string()));

        // Rows with an empty `palavra` assert nothing about the element itself; for them the test
        // is that the exam below survives.
        if (!caso.palavra.empty()) {
            EXPECT_EQ(recebido.ds.valor(caso.palavra, "N/A"), caso.inseridos.back().second);
        }
        const std::string resumo = mirevo::texto_resumo(recebido.ds);
        EXPECT_NE(resumo.find("Paciente: SILVA^JOAO\n"), std::string::npos) << resumo;
        EXPECT_NE(resumo.find("Modalidade: MR\n"), std::string::npos) << resumo;
        // The summary puts rows first: 48 rows by 40 columns.
        EXPECT_NE(resumo.find("Resolução: 48 x 40\n"), std::string::npos) << resumo;
        EXPECT_EQ(recebido.pixels.linhas, 48u);
    }
}

// Converters may store known elements as UN; they are read as the
// dictionary defines them.
TEST(elementos_do_exame, un_lido_como_o_dicionario_define)
{
    mirevo::testes::pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("exame.dcm");
    opcoes_fixture o;
    o.linhas = 48;
    o.colunas = 40;
    mirevo::testes::escrever_dicom(arquivo, o);
    DcmFileFormat ff;
    ASSERT_TRUE(ff.loadFile(arquivo.c_str()).good());
    // DICOM values have even length, so the seven characters of "2.5\\2.5" carry a padding space,
    // which the expected text no longer has.
    for (const auto& [tag, valor] : {std::pair{DCM_Modality, std::string("RTDOSE")},
                                     std::pair{DCM_PixelSpacing, std::string("2.5\\2.5 ")}}) {
        // The tag is built with its type forced to UN, and the text goes in as raw bytes, so
        // nothing in the file says that it is text.
        auto* e = new DcmOtherByteOtherWord(DcmTag(tag, EVR_UN));
        ASSERT_TRUE(e->putUint8Array(reinterpret_cast<const Uint8*>(valor.data()), valor.size()).good());
        ASSERT_TRUE(ff.getDataset()->insert(e, true).good());
    }
    // The syntax must be explicit: an implicit file stores no types, so UN would be lost on saving
    // and the case would test nothing.
    ASSERT_TRUE(ff.saveFile(arquivo.c_str(), EXS_LittleEndianExplicit).good());

    const auto exame = mirevo::decodificar_arquivo(arquivo.string());
    EXPECT_EQ(exame.ds.valor("Modality", "N/A"), "RTDOSE");
    EXPECT_EQ(exame.ds.valor("PixelSpacing", "N/A"), "2.5\\2.5");
}

INSTANTIATE_TEST_SUITE_P(elementos, elemento_alheio, testing::ValuesIn(casos_alheios),
                         [](const auto& info) { return info.param.nome; });

} // namespace

namespace {

// The header alone gives the same elements as a full read, pixels unread:
// a file whose pixels are cut short, or that has none, still gives them.
TEST(cabecalho, mesmos_elementos_sem_ler_os_pixels)
{
    const mirevo::testes::pasta_temporaria pasta;
    opcoes_fixture o;
    // Fixed identities: the writer would invent new ones for each file.
    o.elementos = {{"InstanceNumber", "7"},          {"ImagePositionPatient", "-1\\2\\3.5"},
                   {"SOPInstanceUID", "1.2.3.4"},    {"SeriesInstanceUID", "1.2.3.5"},
                   {"StudyInstanceUID", "1.2.3.6"}, {"StudyDate", "20240310"},
                   {"StudyTime", "101010"}};
    const auto inteiro = pasta.caminho("inteiro.dcm");
    mirevo::testes::escrever_dicom(inteiro, o);
    // The full read of the intact file is the reference for the header reads below.
    const auto lido = mirevo::decodificar_arquivo(inteiro.string());

    o.cortar_final = 1000;
    const auto cortado = pasta.caminho("cortado.dcm");
    mirevo::testes::escrever_dicom(cortado, o);
    // The cut is undone before the pixels are left out, so the third file differs from the first
    // in one way only.
    o.cortar_final = 0;
    o.sem_pixels = true;
    const auto sem_pixels = pasta.caminho("sem_pixels.dcm");
    mirevo::testes::escrever_dicom(sem_pixels, o);
    // Shows that the cut is deep enough to break a full read; without this, equal elements from
    // the cut file would not prove that the header read leaves the pixels alone.
    EXPECT_THROW(mirevo::decodificar_arquivo(cortado.string()), mirevo::erro_leitura);
    for (const auto& caminho : {inteiro, cortado}) {
        mirevo::arquivo_dicom arquivo = mirevo::abrir_arquivo_dicom(caminho.string());
        EXPECT_EQ(mirevo::ler_cabecalho(arquivo).elementos(), lido.ds.elementos()) << caminho;
    }
    // For the file without pixels one element is enough to show that the header was read; its
    // whole list is not compared.
    mirevo::arquivo_dicom arquivo = mirevo::abrir_arquivo_dicom(sem_pixels.string());
    EXPECT_EQ(mirevo::ler_cabecalho(arquivo).valor("InstanceNumber", ""), "7");
}

// What is not DICOM is refused as by a full read.
TEST(cabecalho, nao_dicom_e_recusado)
{
    const mirevo::testes::pasta_temporaria pasta;
    const auto texto = pasta.caminho("texto.txt");
    std::FILE* f = std::fopen(texto.c_str(), "w");
    std::fputs("não sou DICOM\n", f);
    std::fclose(f);
    // Opening stands outside the EXPECT_THROW, so it must succeed even on plain text; the refusal
    // has to come from reading the header.
    mirevo::arquivo_dicom arquivo = mirevo::abrir_arquivo_dicom(texto.string());
    EXPECT_THROW(mirevo::ler_cabecalho(arquivo), mirevo::erro_leitura);
}

} // namespace
