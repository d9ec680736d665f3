// The viewer parses the reader's answer in its own process: every malformed
// byte sequence must end in erro_leitura, never in a crash or a huge
// allocation. The reader parses the viewer's request just as strictly.

#include "protocolo_leitor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// Runs a writer against an in-memory file and returns exactly the bytes it wrote. Unlike a pipe,
// the file needs no reader on the other end, so an answer of any length can be written before it
// is read back.
bytes capturar(const std::function<void(int)>& escrever)
{
    const int fd = memfd_create("resposta", 0);
    escrever(fd);
    // The writer leaves the descriptor's offset at the end of its output, so the offset is the
    // length. The pread below names offset 0 itself and needs no rewind.
    const off_t n = lseek(fd, 0, SEEK_CUR);
    bytes saida(static_cast<std::size_t>(n));
    // ADD_FAILURE records the failure and goes on. The ASSERT macros return without a value and
    // would not compile in a function that returns bytes.
    if (pread(fd, saida.data(), saida.size(), 0) != n) ADD_FAILURE() << "pread";
    close(fd);
    return saida;
}

// One frame of 3 rows x 2 columns x 3 channels, 18 samples or 36 bytes. It is frame 3 of 5 counted
// from 0, and dados holds that frame alone. The offsets and literal sizes in the tests below
// depend on these values and on there being three elements.
mirevo::exame_lido exemplo()
{
    mirevo::exame_lido e;
    // The three values cover what a text field must carry: bytes outside ASCII, a backslash
    // between two values, and an empty value that must come back as present but empty.
    e.ds.definir("PatientName", "JOÃO^CONCEIÇÃO");
    e.ds.definir("PixelSpacing", "0.5\\0.25");
    e.ds.definir("InstitutionName", "");
    e.pixels.linhas = 3;
    e.pixels.colunas = 2;
    e.pixels.canais = 3;
    e.pixels.quadros = 5;
    e.pixels.quadro = 3;
    e.pixels.tipo = mirevo::tipo_amostra::i16;
    e.pixels.dados.resize(18 * 2);
    for (int i = 0; i < 18; ++i) {
        // The samples run from -9000 to 8000, so a lost sign or swapped bytes would change them.
        const std::int16_t v = std::int16_t(i * 1000 - 9000);
        std::memcpy(e.pixels.dados.data() + i * 2, &v, 2);
    }
    return e;
}

// Parses the bytes as a single answer that must end where the bytes end. Tests of several answers
// in a row call interpretar_resposta themselves, with one source shared between the calls.
mirevo::resposta_leitor interpretar(const bytes& b)
{
    mirevo::fonte_memoria fonte(b.data(), b.size());
    return mirevo::interpretar_resposta(fonte);
}

// Only the elements are compared with `original`. The dimensions are the literals of exemplo(), so
// this does not suit an exam whose quadro or size was changed.
void conferir_cabecalho(const mirevo::exame_lido& lido, const mirevo::exame_lido& original)
{
    EXPECT_EQ(lido.ds.elementos(), original.ds.elementos());
    EXPECT_EQ(lido.pixels.linhas, 3u);
    EXPECT_EQ(lido.pixels.colunas, 2u);
    EXPECT_EQ(lido.pixels.canais, 3u);
    EXPECT_EQ(lido.pixels.quadros, 5u);
    EXPECT_EQ(lido.pixels.quadro, 3u);
    EXPECT_EQ(lido.pixels.tipo, mirevo::tipo_amostra::i16);
}

// With no descriptor for the pixels, the samples travel inside the answer: via is resposta and the
// parsed exam holds all 36 bytes. Sample 0 is 0 * 1000 - 9000.
TEST(protocolo, ida_e_volta_preserva_tudo)
{
    const auto original = exemplo();
    const auto lido = interpretar(capturar([&](int fd) { mirevo::escrever_exame(fd, original); }));
    conferir_cabecalho(lido.exame, original);
    EXPECT_EQ(lido.via, mirevo::via_pixels::resposta);
    EXPECT_EQ(lido.bytes_pixels, 36u);
    EXPECT_EQ(lido.exame.pixels.dados, original.pixels.dados);
    EXPECT_EQ(lido.exame.pixels.amostra(0), -9000.0);
}

// A batch's answers follow one another on the pipe: only the last may be
// the end of the input.
TEST(protocolo, respostas_de_um_lote_seguem_uma_a_outra)
{
    // The two exams differ in quadro alone, which is enough to tell which answer was read first.
    auto segundo = exemplo();
    segundo.pixels.quadro = 4;
    const auto lote = capturar([&](int fd) {
        mirevo::escrever_exame(fd, exemplo());
        mirevo::escrever_exame(fd, segundo);
    });
    mirevo::fonte_memoria fonte(lote.data(), lote.size());
    // Both calls read from the same source, so the first must stop exactly where the second answer
    // begins. The last argument says whether the input has to end after this answer.
    EXPECT_EQ(mirevo::interpretar_resposta(fonte, {}, false).exame.pixels.quadro, 3u);
    EXPECT_EQ(mirevo::interpretar_resposta(fonte, {}, true).exame.pixels.quadro, 4u);
    // Read as a single answer, the batch has the whole second exam left over, and that is refused.
    EXPECT_THROW(interpretar(lote), mirevo::erro_resposta);
}

// Given a descriptor for the pixels, escrever_exame puts the samples there from offset 0, and the
// answer carries just their size and the via. The parsed exam therefore has its dimensions but an
// empty dados, and the test reads the 36 bytes from the memory itself.
TEST(protocolo, pixels_na_memoria_compartilhada_ficam_fora_da_resposta)
{
    const auto original = exemplo();
    const int memoria = memfd_create("pixels", 0);
    const auto lido = interpretar(capturar([&](int fd) { mirevo::escrever_exame(fd, original, memoria); }));
    conferir_cabecalho(lido.exame, original);
    EXPECT_EQ(lido.via, mirevo::via_pixels::memoria);
    EXPECT_EQ(lido.bytes_pixels, 36u);
    EXPECT_TRUE(lido.exame.pixels.dados.empty());
    bytes na_memoria(36);
    EXPECT_EQ(pread(memoria, na_memoria.data(), na_memoria.size(), 0), 36);
    EXPECT_EQ(std::memcmp(na_memoria.data(), original.pixels.dados.data(), 36), 0);
    close(memoria);
}

// An error the reader reports is a well-formed answer and must surface as erro_leitura with its
// text unchanged. erro_resposta is kept for bytes that do not parse. Its handler comes first
// because a malformed answer is an erro_leitura too, and the general handler would take both.
TEST(protocolo, erro_do_leitor_chega_com_seu_texto)
{
    const auto b = capturar([](int fd) { mirevo::escrever_erro(fd, "o arquivo não contém dados de pixel"); });
    try {
        interpretar(b);
        FAIL();
    } catch (const mirevo::erro_resposta&) {
        FAIL() << "um erro relatado não é uma resposta malformada";
    } catch (const mirevo::erro_leitura& e) {
        EXPECT_STREQ(e.what(), "o arquivo não contém dados de pixel");
    }
}

TEST(protocolo, qualquer_truncamento_e_recusado)
{
    const int memoria = memfd_create("pixels", 0);
    // The answer has two forms, with the samples inside it (-1) and with the samples in shared
    // memory, and each is cut at every length from 0 to one byte short of complete.
    for (const int fd_pixels : {-1, memoria}) {
        const auto completo = capturar([&](int fd) { mirevo::escrever_exame(fd, exemplo(), fd_pixels); });
        for (std::size_t n = 0; n < completo.size(); ++n) {
            const bytes parte(completo.begin(), completo.begin() + std::ptrdiff_t(n));
            EXPECT_THROW(interpretar(parte), mirevo::erro_resposta) << "truncado em " << n;
        }
    }
    close(memoria);
}

// Offsets in the answer of exemplo(): magic 8, state 1, element count 4.
constexpr std::size_t inicio_elementos = 13;

// One way of spoiling valid bytes, edited in place. The response, header and request suites share
// this type. `nome` becomes part of the test's name, so it must be unique within its suite and
// hold only letters, digits and underscores.
struct caso_corrompido {
    const char* nome;
    std::function<void(bytes&)> corromper;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages. Without it
// the parameter would be shown as a dump of the struct's raw bytes.
void PrintTo(const caso_corrompido& c, std::ostream* os) { *os << c.nome; }

class resposta_corrompida : public testing::TestWithParam<caso_corrompido> {};

// The untouched bytes are accepted by the round trip test above, so a refusal here comes from the
// one change the case makes.
TEST_P(resposta_corrompida, e_recusada)
{
    auto b = capturar([](int fd) { mirevo::escrever_exame(fd, exemplo()); });
    GetParam().corromper(b);
    EXPECT_THROW(interpretar(b), mirevo::erro_resposta);
}

// Position of the pixel header: after the last element of exemplo().
std::size_t inicio_dimensoes(const bytes& b)
{
    // Each element is a 2-byte keyword length, the keyword, a 4-byte value length and the value.
    // PixelSpacing with its 8-character value takes 2 + 12 + 4 + 8 = 26 bytes. The walk is needed
    // because the lengths vary, and its count of 3 must follow the elements defined in exemplo().
    std::size_t p = inicio_elementos;
    for (int i = 0; i < 3; ++i) {
        std::uint16_t nk;
        std::memcpy(&nk, &b[p], 2);
        p += 2 + nk;
        std::uint32_t nv;
        std::memcpy(&nv, &b[p], 4);
        p += 4 + nv;
    }
    return p;
}

// Overwrites four bytes in the machine's own order without changing the size. The position must
// leave four bytes inside the buffer, since nothing checks it here.
void gravar_u32(bytes& b, std::size_t pos, std::uint32_t v) { std::memcpy(&b[pos], &v, 4); }

// The state is at byte 8 and the element count at 9. From inicio_dimensoes on come rows at +0,
// columns +4, channels +8, frames +12, the frame's index +16, sample type +20, via +21 and the
// pixel size from +22. Index 5 is refused because five frames are numbered 0 to 4. Flipping the
// lowest bit of the size's first byte makes it disagree with the 36 bytes that the dimensions
// give.
INSTANTIATE_TEST_SUITE_P(
    protocolo, resposta_corrompida,
    testing::Values(
        caso_corrompido{"magica_errada", [](bytes& b) { b[0] = 'X'; }},
        caso_corrompido{"estado_desconhecido", [](bytes& b) { b[8] = 7; }},
        caso_corrompido{"elementos_demais", [](bytes& b) { gravar_u32(b, 9, 0xFFFFFFFF); }},
        caso_corrompido{"palavra_chave_vazia", [](bytes& b) { b[inicio_elementos] = 0; b[inicio_elementos + 1] = 0; }},
        caso_corrompido{"palavra_chave_com_simbolo", [](bytes& b) { b[inicio_elementos + 2] = '/'; }},
        caso_corrompido{"linhas_zero", [](bytes& b) { gravar_u32(b, inicio_dimensoes(b), 0); }},
        caso_corrompido{"colunas_enormes", [](bytes& b) { gravar_u32(b, inicio_dimensoes(b) + 4, 0xFFFFFFFF); }},
        caso_corrompido{"quatro_canais", [](bytes& b) { gravar_u32(b, inicio_dimensoes(b) + 8, 4); }},
        caso_corrompido{"quadros_zero", [](bytes& b) { gravar_u32(b, inicio_dimensoes(b) + 12, 0); }},
        caso_corrompido{"quadro_alem_do_ultimo", [](bytes& b) { gravar_u32(b, inicio_dimensoes(b) + 16, 5); }},
        caso_corrompido{"tipo_desconhecido", [](bytes& b) { b[inicio_dimensoes(b) + 20] = 99; }},
        caso_corrompido{"via_desconhecida", [](bytes& b) { b[inicio_dimensoes(b) + 21] = 2; }},
        caso_corrompido{"tamanho_nao_confere", [](bytes& b) { b[inicio_dimensoes(b) + 22] ^= 1; }},
        caso_corrompido{"bytes_depois_do_fim", [](bytes& b) { b.push_back(0); }}),
    [](const auto& info) { return std::string(info.param.nome); });

// The request: magic 8, quadro 4, length 4, path.
bytes pedido_valido()
{
    // The struct lists quadro, path and count, while on the wire the count comes before the path:
    // quadro is at 8, quantos at 12, the path's length at 16 and its bytes from 20.
    const std::string p = mirevo::codificar_pedido({7, "/exames/tórax.dcm", 3});
    return bytes(p.begin(), p.end());
}

// Where the fields of pedido_valido() lie.
constexpr std::size_t pos_quantos = 12, pos_comprimento = 16, pos_caminho = 20;

mirevo::pedido_leitura interpretar_pedido(const bytes& b)
{
    mirevo::fonte_memoria fonte(b.data(), b.size());
    return mirevo::interpretar_pedido(fonte);
}

TEST(pedido, ida_e_volta_preserva_quadros_e_caminho)
{
    const auto pedido = interpretar_pedido(pedido_valido());
    EXPECT_EQ(pedido.quadro, 7u);
    EXPECT_EQ(pedido.quantos, 3u);
    EXPECT_EQ(pedido.caminho, "/exames/tórax.dcm");
}

// The limit is inclusive. A path of exactly max_caminho_pedido bytes is encoded and parsed, while
// one byte more is refused by the encoder and by the parser in the cases below.
TEST(pedido, caminho_no_limite_passa)
{
    const std::string longo(mirevo::max_caminho_pedido, 'a');
    const std::string p = mirevo::codificar_pedido({0, longo});
    EXPECT_EQ(interpretar_pedido(bytes(p.begin(), p.end())).caminho, longo);
}

TEST(pedido, qualquer_truncamento_e_recusado)
{
    const auto completo = pedido_valido();
    for (std::size_t n = 0; n < completo.size(); ++n) {
        const bytes parte(completo.begin(), completo.begin() + std::ptrdiff_t(n));
        EXPECT_THROW(interpretar_pedido(parte), mirevo::erro_pedido) << "truncado em " << n;
    }
}

class pedido_corrompido : public testing::TestWithParam<caso_corrompido> {};

TEST_P(pedido_corrompido, e_recusado)
{
    auto b = pedido_valido();
    GetParam().corromper(b);
    EXPECT_THROW(interpretar_pedido(b), mirevo::erro_pedido);
}

// In lote_alem_do_ultimo_indice the count stays 3, so the last index would be 0xFFFFFFFE + 2,
// which wraps to 0 in 32 bits. comprimento_maior_que_o_caminho declares the size of the whole
// request, 20 bytes more than the path has. caminho_vazio also drops the path's bytes, so that
// emptiness is what is wrong and not leftover data.
INSTANTIATE_TEST_SUITE_P(
    pedido, pedido_corrompido,
    testing::Values(
        caso_corrompido{"versao_anterior", [](bytes& b) { b[7] = '1'; }},
        caso_corrompido{"nenhum_quadro", [](bytes& b) { gravar_u32(b, pos_quantos, 0); }},
        caso_corrompido{"quadros_demais", [](bytes& b) { gravar_u32(b, pos_quantos, mirevo::max_quadros_pedido + 1); }},
        caso_corrompido{"lote_alem_do_ultimo_indice", [](bytes& b) { gravar_u32(b, 8, 0xFFFFFFFE); }},
        caso_corrompido{"caminho_vazio",
                        [](bytes& b) { gravar_u32(b, pos_comprimento, 0); b.resize(pos_caminho); }},
        caso_corrompido{"caminho_longo_demais",
                        [](bytes& b) {
                            // The declared length and the bytes present agree, so the limit is the
                            // one rule this request breaks.
                            gravar_u32(b, pos_comprimento, mirevo::max_caminho_pedido + 1);
                            b.resize(pos_caminho + mirevo::max_caminho_pedido + 1, 'a');
                        }},
        caso_corrompido{"comprimento_enorme", [](bytes& b) { gravar_u32(b, pos_comprimento, 0xFFFFFFFF); }},
        caso_corrompido{"comprimento_maior_que_o_caminho",
                        [](bytes& b) { gravar_u32(b, pos_comprimento, std::uint32_t(b.size())); }},
        caso_corrompido{"byte_nulo_no_caminho", [](bytes& b) { b[pos_caminho + 4] = 0; }},
        caso_corrompido{"bytes_depois_do_fim", [](bytes& b) { b.push_back('x'); }}),
    [](const auto& info) { return std::string(info.param.nome); });

struct caso_caminho_recusado {
    const char* nome;
    // A std::string and not a C string, because one case has a NUL in the middle that must reach
    // the encoder.
    std::string caminho;
};

void PrintTo(const caso_caminho_recusado& c, std::ostream* os) { *os << c.nome; }

class caminho_recusado : public testing::TestWithParam<caso_caminho_recusado> {};

// The encoder refuses the same bad paths as the parser: empty, too long or holding a NUL. Such a
// request fails before any bytes exist to send.
TEST_P(caminho_recusado, nao_vira_pedido)
{
    EXPECT_THROW(mirevo::codificar_pedido({0, GetParam().caminho}), mirevo::erro_pedido);
}

TEST(pedido, lote_impossivel_nao_vira_pedido)
{
    // A DICOMDIR request must count 1, and a header request must count its paths, here a single
    // one. The last row starts one below quadro_cabecalho, so its second frame would land on that
    // reserved value.
    const mirevo::pedido_leitura recusados[] = {
        {0, "a.dcm", 0},
        {0, "a.dcm", mirevo::max_quadros_pedido + 1},
        {mirevo::quadro_dicomdir, "DICOMDIR", 2},
        {mirevo::quadro_cabecalho, "a.dcm", 2},
        {mirevo::quadro_cabecalho - 1, "a.dcm", 2},
    };
    for (const auto& p : recusados)
        EXPECT_THROW(mirevo::codificar_pedido(p), mirevo::erro_pedido) << p.quadro << " + " << p.quantos;
    // Two frames from quadro_cabecalho - 2 end at quadro_cabecalho - 1, just short of the reserved
    // value, so the batch is allowed.
    EXPECT_NO_THROW(mirevo::codificar_pedido({mirevo::quadro_cabecalho - 2, "a.dcm", 2}));
    EXPECT_NO_THROW(mirevo::codificar_pedido({mirevo::quadro_cabecalho, "a.dcm", 1}));
}

INSTANTIATE_TEST_SUITE_P(
    pedido, caminho_recusado,
    testing::Values(caso_caminho_recusado{"vazio", ""},
                    caso_caminho_recusado{"longo_demais", std::string(mirevo::max_caminho_pedido + 1, 'a')},
                    caso_caminho_recusado{"com_byte_nulo", std::string("a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.nome); });

// A DICOMDIR's records come back in the directory's order, twelve files so
// that "R10" would sort before "R2" if order were lost, each level's records
// once, with the indices that tie them together.
mirevo::dicomdir_lido diretorio_exemplo()
{
    // The lists include entries with empty texts, which must come back as entries and not be
    // dropped.
    mirevo::dicomdir_lido d;
    d.pacientes = {{"SILVA^JOÃO", "12345"}, {"", ""}};
    d.estudos = {{1, "20240310", "TC CRÂNIO"}, {2, "", ""}, {0, "19990101", "órfão"}};
    d.series = {{1, "CT", "2", "AXIAL"}, {3, "MR", "", ""}};
    // Integer division gives records 1 to 6 the index 1 and records 7 to 12 the index 2. The last
    // text counts down from 12 to 1, so sorting by it would break the order as surely as sorting
    // by file name.
    for (std::uint32_t i = 1; i <= 12; ++i)
        d.registros.push_back({1 + i / 7, i % 2 ? "IMAGE" : "SR DOCUMENT", "DICOM\\ST0\\IM" + std::to_string(i),
                               std::to_string(13 - i)});
    // An index that matches no series in the list must still come back unchanged: the protocol
    // carries the indices without checking them against the lists.
    d.registros.push_back({0xFFFFFFFFu, "RT DOSE", "CONCEIÇÃO", ""});
    d.limitado = true;
    d.falha = "Alguns registros ficaram de fora.";
    return d;
}

TEST(arquivos_dicomdir, ida_e_volta_na_ordem)
{
    // The empty directory is a valid answer too. Both come back inside an exame_lido that has no
    // samples, and dicomdir_de rebuilds the directory from it.
    for (const auto& d : {diretorio_exemplo(), mirevo::dicomdir_lido{}}) {
        const auto lido = interpretar(capturar([&](int fd) { mirevo::escrever_dicomdir(fd, d); }));
        EXPECT_EQ(mirevo::dicomdir_de(lido.exame), d);
        EXPECT_EQ(lido.exame.pixels.total_amostras(), 0u);
    }
}

// A file's name travels as its bytes; a text that is not UTF-8 is never
// handed on as such.
TEST(arquivos_dicomdir, nome_em_bytes_e_textos_saneados)
{
    mirevo::dicomdir_lido d;
    // A lone E7 byte opens a three-byte UTF-8 sequence that never completes, so the description
    // comes back with U+FFFD in its place. The same byte in the file's name below has to survive,
    // or the name would no longer match the one on the disc.
    d.series = {{0, "", "", "T\xE7"}};
    d.registros = {{1, "IMAGE", "IM\xE7", ""}};
    const auto lido = mirevo::dicomdir_de(interpretar(capturar([&](int fd) { mirevo::escrever_dicomdir(fd, d); })).exame);
    // ASSERT and not EXPECT, because the next line indexes the first record and must not run on an
    // empty list.
    ASSERT_EQ(lido.registros.size(), 1u);
    EXPECT_EQ(lido.registros[0].arquivo, "IM\xE7");
    EXPECT_EQ(lido.series[0].descricao, "T\uFFFD");
}

TEST(arquivos_dicomdir, truncada_ou_com_sobra_e_recusada)
{
    auto completo = capturar([](int fd) { mirevo::escrever_dicomdir(fd, diretorio_exemplo()); });
    for (std::size_t n = 0; n < completo.size(); ++n) {
        const bytes parte(completo.begin(), completo.begin() + std::ptrdiff_t(n));
        EXPECT_THROW(interpretar(parte), mirevo::erro_resposta) << "truncado em " << n;
    }
    completo.push_back(0);
    EXPECT_THROW(interpretar(completo), mirevo::erro_resposta);
}

// Counts, texts and the flag past what the reader may send are refused
// before anything is allocated for them.
TEST(arquivos_dicomdir, alem_dos_limites_e_recusada)
{
    // With empty lists the layout is fixed: the first count is at 9, after the magic and the
    // state, and the flag at 9 + 16 = 25. A flag of 2 is refused and not taken for true.
    const auto vazio = [] { return capturar([](int fd) { mirevo::escrever_dicomdir(fd, {}); }); };
    auto registros_demais = vazio();
    gravar_u32(registros_demais, 9, 0xFFFFFFFF);
    EXPECT_THROW(interpretar(registros_demais), mirevo::erro_resposta);

    auto bandeira = vazio();
    bandeira[9 + 16] = 2;
    EXPECT_THROW(interpretar(bandeira), mirevo::erro_resposta);

    mirevo::dicomdir_lido longo;
    longo.pacientes = {{std::string(mirevo::max_texto_dicomdir + 1, 'A'), ""}};
    EXPECT_THROW(interpretar(capturar([&](int fd) { mirevo::escrever_dicomdir(fd, longo); })), mirevo::erro_resposta);
    // One character fewer brings the name to exactly max_texto_dicomdir, which is accepted, so the
    // limit is inclusive.
    longo.pacientes[0].nome.pop_back();
    EXPECT_NO_THROW(interpretar(capturar([&](int fd) { mirevo::escrever_dicomdir(fd, longo); })));
}

// The header alone: the elements come back as they went, with no pixel
// field at all, and the answer is held to the same limits as an exam's.
TEST(cabecalho, ida_e_volta_sem_pixels)
{
    const auto e = exemplo();
    const auto lido = interpretar(capturar([&](int fd) { mirevo::escrever_cabecalho(fd, e.ds); }));
    EXPECT_EQ(lido.exame.ds.elementos(), e.ds.elementos());
    EXPECT_EQ(lido.exame.pixels.linhas, 0u);
    EXPECT_EQ(lido.exame.pixels.total_amostras(), 0u);
    EXPECT_EQ(lido.bytes_pixels, 0u);
    // An answer with no elements at all is valid, not malformed.
    EXPECT_EQ(interpretar(capturar([](int fd) { mirevo::escrever_cabecalho(fd, {}); })).exame.ds.elementos().size(), 0u);
}

TEST(cabecalho, truncado_ou_com_sobra_e_recusado)
{
    auto completo = capturar([](int fd) { mirevo::escrever_cabecalho(fd, exemplo().ds); });
    for (std::size_t n = 0; n < completo.size(); ++n) {
        const bytes parte(completo.begin(), completo.begin() + std::ptrdiff_t(n));
        EXPECT_THROW(interpretar(parte), mirevo::erro_resposta) << "truncado em " << n;
    }
    completo.push_back(0);
    EXPECT_THROW(interpretar(completo), mirevo::erro_resposta);
}

class cabecalho_corrompido : public testing::TestWithParam<caso_corrompido> {};

// A header answer has the same layout as an exam's up to the end of the elements, so the count at
// 9 and inicio_elementos hold here as well.
TEST_P(cabecalho_corrompido, e_recusado)
{
    auto b = capturar([](int fd) { mirevo::escrever_cabecalho(fd, exemplo().ds); });
    GetParam().corromper(b);
    EXPECT_THROW(interpretar(b), mirevo::erro_resposta);
}

// The last value is 8 bytes long and its 4-byte length stands just before it, hence size - 8 - 4.
// The case declares 1000 bytes where 8 remain.
INSTANTIATE_TEST_SUITE_P(
    protocolo, cabecalho_corrompido,
    testing::Values(
        caso_corrompido{"elementos_demais", [](bytes& b) { gravar_u32(b, 9, 0xFFFFFFFF); }},
        caso_corrompido{"palavra_chave_vazia", [](bytes& b) { b[inicio_elementos] = 0; b[inicio_elementos + 1] = 0; }},
        caso_corrompido{"palavra_chave_com_simbolo", [](bytes& b) { b[inicio_elementos + 2] = '/'; }},
        // The last value, PixelSpacing's, said to run on past the answer.
        caso_corrompido{"valor_alem_do_fim", [](bytes& b) { gravar_u32(b, b.size() - std::strlen("0.5\\0.25") - 4, 1000); }}),
    [](const auto& info) { return std::string(info.param.nome); });

// Several files' headers in one request: the paths travel apart, in order,
// and every way of miscounting them is refused.
TEST(cabecalho, pedido_de_varios_arquivos_ida_e_volta)
{
    // The count covers the first path and the others together: 1 + 2 = 3.
    const mirevo::pedido_leitura p{mirevo::quadro_cabecalho, "/cd/IM1", 3, {"/cd/IM2", "/cd/ção/IM3"}};
    const std::string b = mirevo::codificar_pedido(p);
    mirevo::fonte_memoria fonte(b.data(), b.size());
    const auto lido = mirevo::interpretar_pedido(fonte);
    EXPECT_EQ(lido.caminho, p.caminho);
    EXPECT_EQ(lido.outros_caminhos, p.outros_caminhos);
    EXPECT_EQ(lido.quantos, 3u);

    // With "b" as the first path, these others bring the request to exactly max_cabecalhos_pedido.
    // Each has the longest path allowed, so the length limit applies to a path and not to the
    // joined field.
    std::vector<std::string> oito(mirevo::max_cabecalhos_pedido - 1, std::string(mirevo::max_caminho_pedido, 'a'));
    EXPECT_NO_THROW(mirevo::codificar_pedido({mirevo::quadro_cabecalho, "b", mirevo::max_cabecalhos_pedido, oito}));
}

TEST(cabecalho, pedido_mal_contado_e_recusado)
{
    // The fourth row's count agrees with its paths, one plus max_cabecalhos_pedido others, so the
    // limit on the count is all it breaks.
    const mirevo::pedido_leitura recusados[] = {
        {mirevo::quadro_cabecalho, "a", 2, {}},                     // fewer paths than counted
        {mirevo::quadro_cabecalho, "a", 1, {"b"}},                  // more
        {mirevo::quadro_cabecalho, "a", 2, {""}},                   // an empty one
        {mirevo::quadro_cabecalho, "a", mirevo::max_cabecalhos_pedido + 1,
         std::vector<std::string>(mirevo::max_cabecalhos_pedido, "b")},
        {0, "a", 2, {"b"}},                                         // paths for frames
    };
    for (const auto& p : recusados)
        EXPECT_THROW(mirevo::codificar_pedido(p), mirevo::erro_pedido) << p.quantos << " + " << p.outros_caminhos.size();

    // By hand: a count the field does not match, and a NUL in a frame request.
    const auto montar = [](std::uint32_t quadro, std::uint32_t quantos, const std::string& campo) {
        // Assembled without codificar_pedido, which refuses these requests itself and so could
        // never produce them for the parser to see.
        std::string b = "MIRVPED2";
        b.append(reinterpret_cast<const char*>(&quadro), 4);
        b.append(reinterpret_cast<const char*>(&quantos), 4);
        const auto n = std::uint32_t(campo.size());
        b.append(reinterpret_cast<const char*>(&n), 4);
        return b + campo;
    };
    // Paths in a header request are separated by NULs. The rows are two paths counted as three, an
    // empty path between two others, an empty path at the end, and a frame request, which has one
    // path and admits no NUL.
    for (const std::string& b : {montar(mirevo::quadro_cabecalho, 3, std::string("a\0b", 3)),
                                 montar(mirevo::quadro_cabecalho, 2, std::string("a\0\0b", 4)),
                                 montar(mirevo::quadro_cabecalho, 2, std::string("a\0", 2)),
                                 montar(0, 1, std::string("a\0b", 3))}) {
        mirevo::fonte_memoria fonte(b.data(), b.size());
        EXPECT_THROW(mirevo::interpretar_pedido(fonte), mirevo::erro_pedido);
    }
}

// Answers of a batch follow one another, an error among them included.
TEST(cabecalho, respostas_seguidas_com_um_erro_no_meio)
{
    const auto e = exemplo();
    auto b = capturar([&](int fd) {
        mirevo::escrever_cabecalho(fd, e.ds);
        mirevo::escrever_erro(fd, "o arquivo não é um DICOM válido");
        mirevo::escrever_cabecalho(fd, e.ds);
    });
    mirevo::fonte_memoria fonte(b.data(), b.size());
    EXPECT_EQ(mirevo::interpretar_resposta(fonte, {}, false).exame.ds.elementos(), e.ds.elementos());
    // The error must be consumed to its last byte before it is thrown. Otherwise the next call
    // would start inside it and the third answer would be lost.
    EXPECT_THROW(mirevo::interpretar_resposta(fonte, {}, false), mirevo::erro_leitura);
    EXPECT_EQ(mirevo::interpretar_resposta(fonte, {}, true).exame.ds.elementos(), e.ds.elementos());
}

} // namespace
