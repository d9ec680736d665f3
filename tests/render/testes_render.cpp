// mirevo_render drives the viewer's reader and pipeline from the command
// line; these cases pin what scripts and golden-image checks rely on.

#include "cliente_leitor.h"
#include "fixtures_cd.h"
#include "fixtures_dicom.h"
#include "fixtures_serie.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace fs = std::filesystem;
using mirevo::testes::opcoes_fixture;

namespace {

// codigo holds the exit code, or -1 when the shell's wait status says it did not end by a normal
// exit. A case that expects 0 or 1 therefore also fails on a crash reported that way.
struct saida_processo {
    int codigo;
    std::string texto;  // stdout, or stderr when pedido
};

// Makes one shell word of s. Inside single quotes the shell gives no character a meaning except
// the quote itself, so each one closes the string, adds an escaped quote and opens it again: a'b
// becomes 'a'\''b'.
std::string aspas(const std::string& s)
{
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

// Runs mirevo_render, taken from the folder of the default reader, through the shell and captures
// one of its streams. argumentos is pasted into the command line unchanged, so options split at
// spaces and a path has to go through aspas first.
saida_processo executar(const std::string& argumentos, bool erro = false)
{
    const auto render = fs::path(mirevo::caminho_leitor_padrao()).parent_path() / "mirevo_render";
    // The order of the redirections matters: 2>&1 points stderr at the pipe first, and only then
    // does stdout go to /dev/null. Swapped, both would end in /dev/null and erro would read
    // nothing.
    const std::string comando = aspas(render.string()) + " " + argumentos + (erro ? " 2>&1 >/dev/null" : " 2>/dev/null");
    FILE* p = popen(comando.c_str(), "r");
    std::string texto;
    // The loop below reads until fread returns 0 at end of file, so output longer than the 4096
    // bytes of the buffer arrives in several pieces. append gets the length, since the buffer has
    // no terminator.
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) texto.append(buf.data(), n);
    // pclose waits for the process and returns a wait status, not the exit code. WEXITSTATUS has a
    // meaning only after WIFEXITED has said yes.
    const int st = pclose(p);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, texto};
}

class render : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folder.
        // Tests within one process run in turn and reuse the name, which works because TearDown
        // removes the folder with its contents.
        pasta = fs::temp_directory_path() / ("mirevo_render_" + std::to_string(getpid()));
        fs::create_directories(pasta);
    }
    void TearDown() override { fs::remove_all(pasta); }

    // Writes o as a DICOM file in the test's folder and returns its path without quotes; callers
    // add aspas before putting it in a command.
    std::string fixture(const std::string& nome, opcoes_fixture o)
    {
        const auto caminho = pasta / nome;
        mirevo::testes::escrever_dicom(caminho, o);
        return caminho.string();
    }

    fs::path pasta;
};

TEST_F(render, relata_tamanho_e_escala_do_ajuste)
{
    opcoes_fixture o;
    o.linhas = o.colunas = 512;
    // With 10 pixels left free on each side, an 800-high canvas has 780 for the picture. The
    // height is the tighter side, so 512 x 512 becomes 780 x 780 and the scale is 780 / 512 =
    // 1.5234375.
    const auto r = executar(aspas(fixture("a.dcm", o)) + " --tela 1000x800");
    ASSERT_EQ(r.codigo, 0);
    // rfind with position 0 can match only at the start, so comparing it with 0 means "begins
    // with". The comparison stops before the reading time, which changes from run to run.
    EXPECT_EQ(r.texto.rfind("{\"largura\":780,\"altura\":780,\"escala\":1.5234375,\"ms_leitura\":", 0), 0u) << r.texto;
}

TEST_F(render, grava_o_recorte_pedido)
{
    opcoes_fixture o;
    o.linhas = 100;
    o.colunas = 200;
    const auto png = (pasta / "r.png").string();
    const auto r = executar(aspas(fixture("a.dcm", o)) + " --zoom 4 --recorte 10,20,30,40 --saida " + aspas(png));
    ASSERT_EQ(r.codigo, 0) << r.texto;
    const QImage img(QString::fromStdString(png));
    // The last two numbers of --recorte are width and height, and the PNG has exactly that size
    // whatever the zoom. A PNG that was not written loads as a null image of size 0 x 0 and fails
    // here too.
    EXPECT_EQ(img.size(), QSize(30, 40));
}

TEST_F(render, resumo_e_exatamente_o_texto_do_painel)
{
    opcoes_fixture o;
    o.elementos = {{"PatientName", "DOE^JOHN"}, {"Modality", "CT"}};
    const auto r = executar(aspas(fixture("a.dcm", o)) + " --resumo");
    ASSERT_EQ(r.codigo, 0);
    // The summary keeps the name as stored, with its ^, whereas --preview below prints it with a
    // space.
    EXPECT_EQ(r.texto.rfind("--- DADOS DO EXAME ---\n\nPaciente: DOE^JOHN\n", 0), 0u) << r.texto;
    EXPECT_NE(r.texto.find("Modalidade: CT\n"), std::string::npos);
    // This case sets no rows or columns, so the 64 x 64 is the fixture's default size.
    EXPECT_NE(r.texto.find("Resolução: 64 x 64\n"), std::string::npos);
}

TEST_F(render, preview_grava_miniatura_e_imprime_o_paciente)
{
    opcoes_fixture o;
    o.elementos = {{"PatientName", "DOE^JOHN"}, {"PatientSex", "M"}, {"PatientBirthDate", "19800102"}};
    const auto png = (pasta / "m.png").string();
    const auto r = executar(aspas(fixture("a.dcm", o)) + " --preview " + aspas(png));
    ASSERT_EQ(r.codigo, 0);
    // The whole output is compared, so the blank lines between fields and the missing newline at
    // the end are pinned as well. The date 19800102 has to come out as 02/01/1980.
    EXPECT_EQ(r.texto, "Nome: DOE JOHN\n\nSexo: M\n\nNascimento: 02/01/1980");
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(250, 250));
}

TEST_F(render, quadro_pedido_e_desenhado_sozinho)
{
    opcoes_fixture o;
    o.quadros = 3;
    const auto arquivo = aspas(fixture("multi.dcm", o));
    std::vector<QImage> imagens;
    // Each frame is drawn by a process of its own, so no picture can depend on a frame drawn
    // before it.
    for (const char* quadro : {"1", "2", "3"}) {
        const auto png = (pasta / (std::string("q") + quadro + ".png")).string();
        const auto r = executar(arquivo + " --quadro " + quadro + " --saida " + aspas(png));
        ASSERT_EQ(r.codigo, 0) << quadro;
        imagens.emplace_back(QString::fromStdString(png));
    }
    // The fixture inverts every other frame.
    EXPECT_NE(imagens[0], imagens[1]);
    // Frames 1 and 3 are both uninverted and must match. Two images that failed to load would also
    // compare equal, but then the check above, which wants frames 1 and 2 to differ, fails.
    EXPECT_EQ(imagens[0], imagens[2]);
}

// Frame K of a multi-frame file renders exactly as a single-frame file
// holding the same samples, in every lossless encoding; without --quadro the
// first frame is drawn, and the thumbnail is the first frame's.
struct caso_quadro {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* nome;
    const char* sintaxe;
};

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the one render already has.
class render_quadro : public render, public testing::WithParamInterface<caso_quadro> {};

TEST_P(render_quadro, igual_a_um_arquivo_de_um_quadro)
{
    opcoes_fixture o;
    o.linhas = 24;
    o.colunas = 32;
    o.sintaxe = GetParam().sintaxe;
    const std::size_t por_quadro = std::size_t(o.linhas) * o.colunas;
    // Frame k: a ramp whose slope and offset depend on k.
    std::vector<std::vector<std::int64_t>> quadros(3);
    // The remainder keeps each sample below 60000, within 16 bits. For k = 2 the step is 111 and
    // the start 10000, so the last sample, i = 767, is 95137 % 60000 = 35137; for k = 0 the ramp
    // ends at 28379 without wrapping.
    for (int k = 0; k < 3; ++k)
        for (std::size_t i = 0; i < por_quadro; ++i) quadros[k].push_back(std::int64_t((i * (k + 1) * 37 + k * 5000) % 60000));
    opcoes_fixture multi = o;
    multi.quadros = 3;
    // The frames go one after another into a single array, 3 x 768 = 2304 samples, the layout the
    // fixture takes for a multi-frame file.
    for (const auto& q : quadros) multi.amostras.insert(multi.amostras.end(), q.begin(), q.end());
    const auto arquivo_multi = aspas(fixture("multi.dcm", multi));
    // Runs one drawing and loads the PNG it wrote. QImage reads the file at once, so the next
    // round may overwrite the same name without touching the image returned. A file that cannot be
    // loaded gives a null image.
    const auto desenho = [&](const std::string& argumentos, const std::string& nome) {
        const auto png = (pasta / nome).string();
        const auto r = executar(argumentos + " --saida " + aspas(png));
        EXPECT_EQ(r.codigo, 0) << argumentos;
        return QImage(QString::fromStdString(png));
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        opcoes_fixture um = o;
        um.amostras = quadros[k];
        const auto arquivo_um = aspas(fixture("um" + std::to_string(k) + ".dcm", um));
        const QImage esperada = desenho(arquivo_um, "um.png");
        // Two null images compare equal, so without this check a drawing that failed on both sides
        // would pass as a match.
        ASSERT_FALSE(esperada.isNull());
        // --quadro counts from 1 and k from 0, hence the k + 1.
        EXPECT_EQ(desenho(arquivo_multi + " --quadro " + std::to_string(k + 1), "k.png"), esperada);
        // Only the first round also checks the defaults, since a run without --quadro and the
        // thumbnail must both match the single-frame file of frame 1.
        if (k == 0) {
            EXPECT_EQ(desenho(arquivo_multi, "sem_quadro.png"), esperada);
            // The browser's thumbnail is frame 1 too.
            const auto miniatura = [&](const std::string& arquivo, const std::string& nome) {
                const auto png = (pasta / nome).string();
                EXPECT_EQ(executar(arquivo + " --preview " + aspas(png)).codigo, 0) << arquivo;
                return QImage(QString::fromStdString(png));
            };
            const QImage mini_um = miniatura(arquivo_um, "mini_um.png");
            ASSERT_FALSE(mini_um.isNull());
            EXPECT_EQ(miniatura(arquivo_multi, "mini_multi.png"), mini_um);
        }
    }
}

// The lambda at the end names each instance after its encoding, so a failure reads
// sintaxes/render_quadro.igual_a_um_arquivo_de_um_quadro/rle and not a bare index.
INSTANTIATE_TEST_SUITE_P(sintaxes, render_quadro,
                         testing::Values(caso_quadro{"explicita_le", mirevo::testes::sintaxe::explicita_le},
                                         caso_quadro{"rle", mirevo::testes::sintaxe::rle},
                                         caso_quadro{"jpeg_lossless", mirevo::testes::sintaxe::jpeg_lossless_sv1},
                                         caso_quadro{"jpeg_ls", mirevo::testes::sintaxe::jpeg_ls_lossless},
                                         caso_quadro{"j2k", mirevo::testes::sintaxe::j2k_lossless},
                                         caso_quadro{"htj2k", mirevo::testes::sintaxe::htj2k_sem_perda},
                                         caso_quadro{"htj2k_rpcl", mirevo::testes::sintaxe::htj2k_rpcl},
                                         caso_quadro{"jxl", mirevo::testes::sintaxe::jxl_sem_perda}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The playback count names the file's rate and accounts for every frame
// that came due: shown or skipped.
TEST_F(render, reproducao_conta_exibidos_e_pulados)
{
    opcoes_fixture o;
    o.quadros = 4;
    // FrameTime is the time per frame in milliseconds, so 100 means 1000 / 100 = 10 frames per
    // second, the rate expected below.
    o.elementos = {{"FrameTime", "100"}};
    const auto r = executar(aspas(fixture("cine.dcm", o)) + " --reproduzir 0.5");
    ASSERT_EQ(r.codigo, 0);
    unsigned long long exibidos = 0, pulados = 0;
    double taxa = 0, ms = 0;
    // sscanf returns how many values it converted, and it stops at the first text that differs. A
    // result of 4 therefore means the keys came in this order, each with a number after it.
    ASSERT_EQ(std::sscanf(r.texto.c_str(),
                          "{\"quadros_por_segundo\":%lf,\"exibidos\":%llu,\"pulados\":%llu,\"ms_leitura_lote\":%lf}",
                          &taxa, &exibidos, &pulados, &ms),
              4)
        << r.texto;
    EXPECT_EQ(taxa, 10);
    // How many frames get shown in the time given depends on the speed of the machine, so the case
    // asks for one at least and no exact count.
    EXPECT_GE(exibidos, 1u);
}

// A selector entry and the same centre and width given by hand draw the
// same picture, which differs from the default one.
TEST_F(render, janela_nomeada_ou_por_centro_e_largura)
{
    opcoes_fixture o;
    o.linhas = o.colunas = 64;
    o.bits_armazenados = 12;
    // The window of centre 40 and width 400 covers roughly -160 to 240 after the rescale. With
    // slope 1 and intercept -1024 that is stored samples 864 to 1264, a small part of the 12-bit
    // range.
    o.elementos = {{"Modality", "CT"}, {"RescaleSlope", "1"}, {"RescaleIntercept", "-1024"},
                   {"WindowCenter", "40"}, {"WindowWidth", "400"}};
    const auto arquivo = aspas(fixture("tc.dcm", o));
    auto desenhar = [&](const std::string& janela) {
        // The file name comes from a hash because janela may be empty or hold a comma. Each window
        // gets a PNG of its own, so no drawing reads back the picture of another.
        const auto png = (pasta / ("j" + std::to_string(std::hash<std::string>{}(janela)) + ".png")).string();
        // An empty janela leaves the option out altogether, which gives the default picture.
        const auto r = executar(arquivo + (janela.empty() ? "" : " --janela " + janela) + " --saida " + aspas(png));
        EXPECT_EQ(r.codigo, 0) << janela << ": " << r.texto;
        return QImage(QString::fromStdString(png));
    };
    const QImage arquivo_janela = desenhar("arquivo");
    // Without a picture here the equalities below would hold between null images and prove
    // nothing.
    EXPECT_FALSE(arquivo_janela.isNull());
    EXPECT_EQ(arquivo_janela, desenhar("40,400"));
    EXPECT_EQ(arquivo_janela, desenhar("partes_moles"));
    EXPECT_NE(arquivo_janela, desenhar(""));
    EXPECT_NE(arquivo_janela, desenhar("pulmao"));
}

// A picture turned or mirrored by the companion is the picture of a file
// whose pixel array was turned or mirrored here, at zoom 1: the canvas
// leaves 10 pixels on each side, so 40 x 24 is drawn at scale 1.
struct caso_orientacao {
    const char* nome;
    std::string opcoes;
    // True for the quarter turns and the transpose, where width and height change places: the 40 x
    // 24 original is shown as 24 x 40.
    bool eixos_trocados;
    // Where pixel (X, Y) of the moved W x H array (shown size) comes from
    // in the original, whose size is w x h.
    std::pair<int, int> (*origem)(int X, int Y, int w, int h);
};

class render_orientacao : public testing::TestWithParam<caso_orientacao> {
protected:
    void SetUp() override
    {
        // The prefix differs from the one render uses, so the two fixtures never share a folder
        // even within one process.
        pasta = fs::temp_directory_path() / ("mirevo_render_orientacao_" + std::to_string(getpid()));
        fs::create_directories(pasta);
    }
    void TearDown() override { fs::remove_all(pasta); }
    fs::path pasta;
};

TEST_P(render_orientacao, igual_ao_arranjo_movido)
{
    const auto& c = GetParam();
    // The sides differ, so exchanged axes show up in the size too. The largest sample the formula
    // below can give is under 37 * 39 + 401 * 23 + 6 * 900 = 16066 or equal to it, well within 16
    // bits.
    constexpr int w = 40, h = 24;
    // No symmetry anywhere: every form moves some value.
    const auto valor = [](int x, int y) { return std::int64_t(37 * x + 401 * y + (x * y) % 7 * 900); };
    opcoes_fixture original;
    original.colunas = w;
    original.linhas = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) original.amostras.push_back(valor(x, y));
    opcoes_fixture movido = original;
    movido.colunas = c.eixos_trocados ? h : w;
    movido.linhas = c.eixos_trocados ? w : h;
    // movido began as a copy of original, samples included; they have to go before the moved ones
    // are appended.
    movido.amostras.clear();
    // Walks the moved array in storage order, row by row, and asks for each place which original
    // pixel belongs there. Going from target to source fills each place exactly once, in the order
    // the fixture needs.
    for (int Y = 0; Y < movido.linhas; ++Y)
        for (int X = 0; X < movido.colunas; ++X) {
            const auto [x, y] = c.origem(X, Y, w, h);
            movido.amostras.push_back(valor(x, y));
        }
    const auto desenhar = [&](const char* nome, const opcoes_fixture& o, const std::string& opcoes) {
        const auto arquivo = pasta / (std::string(nome) + ".dcm");
        const auto png = pasta / (std::string(nome) + ".png");
        mirevo::testes::escrever_dicom(arquivo, o);
        // The canvas is the shown size plus 20 both ways: 60 x 44 for 40 x 24, and 44 x 60 when
        // the axes are exchanged. Any other size would change the scale and bring resampling into
        // a comparison that is exact.
        const std::string tela = c.eixos_trocados ? "44x60" : "60x44";
        const auto r = executar(aspas(arquivo.string()) + " --tela " + tela + " " + opcoes + " --saida "
                                + aspas(png.string()));
        EXPECT_EQ(r.codigo, 0) << opcoes << ": " << r.texto;
        return QImage(QString::fromStdString(png.string()));
    };
    const QImage esperada = desenhar("movido", movido, "");
    // Confirms that the reference was really drawn at scale 1, and that it loaded at all, before
    // anything is compared with it.
    ASSERT_EQ(esperada.size(), QSize(movido.colunas, movido.linhas));
    EXPECT_EQ(desenhar("original", original, c.opcoes), esperada);
    // Shows that the option did the work: the original drawn without it must not already look like
    // the moved array.
    EXPECT_NE(desenhar("sem_opcao", original, ""), esperada);
}

// Each origem can be checked by the corner (0, 0). For girar_90 it takes (0, 23), so the bottom
// left corner moves to the top left, a clockwise turn; for girar_270 it takes (39, 0), the top
// right corner. The last case writes --espelhar before --girar and still expects the turn to come
// first, so the order on the command line does not decide.
INSTANTIATE_TEST_SUITE_P(
    tabela, render_orientacao,
    testing::Values(
        caso_orientacao{"girar_90", "--girar 90", true, [](int X, int Y, int, int h) { return std::pair{Y, h - 1 - X}; }},
        caso_orientacao{"girar_180", "--girar 180", false,
                        [](int X, int Y, int w, int h) { return std::pair{w - 1 - X, h - 1 - Y}; }},
        caso_orientacao{"girar_270", "--girar 270", true, [](int X, int Y, int w, int) { return std::pair{w - 1 - Y, X}; }},
        caso_orientacao{"espelhar_h", "--espelhar h", false, [](int X, int Y, int w, int) { return std::pair{w - 1 - X, Y}; }},
        caso_orientacao{"espelhar_v", "--espelhar v", false, [](int X, int Y, int, int h) { return std::pair{X, h - 1 - Y}; }},
        // Turned, then mirrored: the transpose.
        caso_orientacao{"girar_90_espelhar_h", "--espelhar h --girar 90", true,
                        [](int X, int Y, int, int) { return std::pair{Y, X}; }}),
    [](const auto& info) { return std::string(info.param.nome); });

// --inverter: 255 minus the default picture, sample for sample, at scale 1
// (a resampling rounds, so elsewhere the two may differ by one).
TEST_F(render, inverter_e_255_menos_o_padrao)
{
    opcoes_fixture o;
    o.linhas = 24;
    o.colunas = 40;
    const auto arquivo = aspas(fixture("a.dcm", o));
    const auto desenhar = [&](const std::string& opcoes, const char* nome) {
        const auto png = (pasta / nome).string();
        const auto r = executar(arquivo + " --tela 60x44 " + opcoes + " --saida " + aspas(png));
        EXPECT_EQ(r.codigo, 0) << r.texto;
        return QImage(QString::fromStdString(png));
    };
    QImage esperada = desenhar("", "padrao.png");
    ASSERT_FALSE(esperada.isNull());
    // Turns each 8-bit sample v into 255 - v, for example 40 into 215, on the default picture
    // itself. The null check has to come first, as inverting an empty image would leave it empty.
    esperada.invertPixels();
    EXPECT_EQ(desenhar("--inverter", "invertida.png"), esperada);
}

// --help answers on standard output with code 0, even beside a file or
// other options, as `mirevo --help` does.
TEST_F(render, ajuda_imprime_o_uso_e_sai_com_zero)
{
    // No qualquer.dcm is created, and the call must still succeed, so --help has to be answered
    // before the file is opened.
    for (const std::string argumentos : {"--help", "qualquer.dcm --zoom 2 --help"}) {
        const auto r = executar(argumentos);
        EXPECT_EQ(r.codigo, 0) << argumentos;
        EXPECT_EQ(r.texto.rfind("Uso: mirevo_render ARQUIVO", 0), 0u) << argumentos << " → " << r.texto;
        EXPECT_NE(r.texto.find("  --help "), std::string::npos) << r.texto;
        // A second run captures stderr instead, which must stay empty: the help text belongs to
        // stdout alone.
        EXPECT_TRUE(executar(argumentos, true).texto.empty()) << argumentos;
    }
}

// --roi against the region's statistics worked out here, pixel by pixel,
// from the samples the fixture was written with: a CT with a rescale and a
// calibration, two frames.
struct caso_roi {
    const char* nome;
    bool elipse;
    // The corner and size of the region in image pixels; for an ellipse, the box that encloses it.
    // Fractions, negative corners and boxes reaching past the image are all used by the table
    // below.
    double x, y, largura, altura;
    int quadro;  // 1-based; 0: no --quadro
};

class render_roi : public render, public testing::WithParamInterface<caso_roi> {};

constexpr int linhas_roi = 16, colunas_roi = 20;

// quadro counts from 0 here, unlike the field of caso_roi. Each frame adds 100, so statistics
// taken from the wrong frame have another mean.
std::int64_t amostra_roi(int quadro, int x, int y) { return 7 * x + 3 * y + 100 * quadro; }

// A pixel belongs to the region when its centre does. The rectangle is half-open: x = 2 with width
// 5 takes the centres 2.5 to 6.5, columns 2 to 6, so rectangles side by side share no pixel.
bool na_regiao(const caso_roi& c, int x, int y)
{
    const double cx = x + 0.5, cy = y + 0.5;
    if (!c.elipse) return c.x <= cx && cx < c.x + c.largura && c.y <= cy && cy < c.y + c.altura;
    // Distances from the centre are measured in half-axes, so the edge lies at 1 and counts as
    // inside. For the box 1.5,2,9,7 the centre is (6, 5.5), and pixel (1, 5) gives dx = -1, dy =
    // 0: exactly 1, so it is in.
    const double dx = (cx - c.x - c.largura / 2) / (c.largura / 2), dy = (cy - c.y - c.altura / 2) / (c.altura / 2);
    return dx * dx + dy * dy <= 1;
}

// Finds the key with its quotes and colon, the 3 characters added to its length, and lets stod
// read up to the first character that is no part of a number. A missing key gives NaN, which fails
// the comparisons made with it.
double campo_json(const std::string& json, const std::string& chave)
{
    const auto p = json.find("\"" + chave + "\":");
    if (p == std::string::npos) return std::nan("");
    return std::stod(json.substr(p + chave.size() + 3));
}

TEST_P(render_roi, estatisticas_da_regiao)
{
    const auto& c = GetParam();
    opcoes_fixture o;
    o.linhas = linhas_roi;
    o.colunas = colunas_roi;
    o.quadros = 2;
    // Frame outermost, then row, then column: the fixture takes the samples in this order.
    for (int q = 0; q < 2; ++q)
        for (int y = 0; y < linhas_roi; ++y)
            for (int x = 0; x < colunas_roi; ++x) o.amostras.push_back(amostra_roi(q, x, y));
    // Values become 2 * sample - 1024. PixelSpacing gives row spacing, then column spacing,
    // separated by one backslash, so a pixel covers 0.5 * 0.25 = 0.125 mm2 and the 20 pixels of
    // the first rectangle 2.5 mm2.
    o.elementos = {{"Modality", "CT"}, {"RescaleSlope", "2"}, {"RescaleIntercept", "-1024"},
                   {"PixelSpacing", "0.5\\0.25"}};
    std::vector<double> valores;
    // The loops stay within the image, so a region that reaches past it counts just the pixels
    // that exist. The max makes quadro 0, no option given, read the same first frame as quadro 1.
    for (int y = 0; y < linhas_roi; ++y)
        for (int x = 0; x < colunas_roi; ++x)
            if (na_regiao(c, x, y)) valores.push_back(2.0 * double(amostra_roi(std::max(c.quadro - 1, 0), x, y)) - 1024);
    ASSERT_FALSE(valores.empty());
    // The mean has to be complete before the squared deviations are summed. The deviation expected
    // below divides by the number of pixels, not by that number less one.
    double soma = 0, quadrados = 0;
    for (double v : valores) soma += v;
    const double media = soma / double(valores.size());
    for (double v : valores) quadrados += (v - media) * (v - media);

    char regiao[128];
    std::snprintf(regiao, sizeof regiao, " --roi %s:%g,%g,%g,%g", c.elipse ? "elipse" : "retangulo", c.x, c.y,
                  c.largura, c.altura);
    const auto r = executar(aspas(fixture("roi.dcm", o)) + regiao
                            + (c.quadro ? " --quadro " + std::to_string(c.quadro) : std::string()));
    ASSERT_EQ(r.codigo, 0) << r.texto;
    EXPECT_EQ(r.texto.back(), '\n');
    EXPECT_EQ(campo_json(r.texto, "pixels"), double(valores.size())) << r.texto;
    EXPECT_NEAR(campo_json(r.texto, "media"), media, 1e-9) << r.texto;
    EXPECT_NEAR(campo_json(r.texto, "desvio"), std::sqrt(quadrados / double(valores.size())), 1e-9) << r.texto;
    // Slope and intercept are whole numbers, so minimum and maximum are exact in a double and need
    // no tolerance, unlike the mean and the deviation.
    EXPECT_EQ(campo_json(r.texto, "minimo"), *std::min_element(valores.begin(), valores.end())) << r.texto;
    EXPECT_EQ(campo_json(r.texto, "maximo"), *std::max_element(valores.begin(), valores.end())) << r.texto;
    EXPECT_DOUBLE_EQ(campo_json(r.texto, "area"), double(valores.size()) * 0.5 * 0.25) << r.texto;
    EXPECT_NE(r.texto.find("\"unidade\":\"mm2\""), std::string::npos) << r.texto;
}

// elipse_na_borda has a box from 12 to 22 by 8 to 18, past the 20 x 16 image on two sides.
// retangulo_maior_que_a_imagem covers it entirely and must count its 320 pixels.
INSTANTIATE_TEST_SUITE_P(formas, render_roi,
                         testing::Values(caso_roi{"retangulo", false, 2, 3, 5, 4, 0},
                                         caso_roi{"elipse", true, 1.5, 2, 9, 7, 0},
                                         caso_roi{"elipse_na_borda", true, 12, 8, 10, 10, 0},
                                         caso_roi{"retangulo_do_quadro_2", false, 0, 0, 20, 16, 2},
                                         caso_roi{"retangulo_maior_que_a_imagem", false, -5, -5, 40, 40, 1}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(render, falhas_saem_com_codigo_1_e_mensagem)
{
    opcoes_fixture sem_pixels;
    sem_pixels.sem_pixels = true;
    const auto arquivo_sem_pixels = aspas(fixture("sem.dcm", sem_pixels));
    opcoes_fixture quadros;
    // With three frames, 4 is the first number past the end. The file is given no Modality or
    // window elements, unlike the CT file of the window test, and both pulmao and arquivo are
    // expected to be refused for it.
    quadros.quadros = 3;
    const auto arquivo_multi = aspas(fixture("multi.dcm", quadros));

    // inicio is compared as a beginning, so a bare "Erro: " pins just the form, while a text
    // ending in a newline pins the first line whole. The two empty regions miss narrowly: the
    // rectangle starts at column 64, just after the last, and the ellipse's box ends at 0.2, short
    // of the first pixel centre at 0.5.
    const struct {
        std::string argumentos;
        std::string inicio;
    } casos[] = {
        {arquivo_sem_pixels, "Erro: "},
        {arquivo_sem_pixels + " --resumo", "Erro: "},
        {arquivo_sem_pixels + " --preview " + aspas((pasta / "x.png").string()), "Erro no Preview\n"},
        {aspas((pasta / "nao_existe.dcm").string()), "Erro: "},
        {"", "Erro: "},
        {arquivo_multi + " --zoom 9", "Erro: "},
        {arquivo_multi + " --opcao-estranha 1", "Erro: "},
        {arquivo_multi + " --quadro 4", "Erro: o quadro pedido não existe\n"},
        {arquivo_multi + " --quadro 0", "Erro: o primeiro quadro é o 1\n"},
        {arquivo_multi + " --reproduzir 0", "Erro: "},
        {arquivo_multi + " --janela pulmao", "Erro: janela indisponível para este exame: pulmao\n"},
        {arquivo_multi + " --janela arquivo", "Erro: janela indisponível para este exame: arquivo\n"},
        {arquivo_multi + " --janela 40,x", "Erro: valor inválido para --janela"},
        {arquivo_multi + " --roi elipse:1,2,3", "Erro: formato inválido para --roi"},
        {arquivo_multi + " --roi quadrado:1,2,3,4", "Erro: formato inválido para --roi"},
        {arquivo_multi + " --roi 1,2,3,4", "Erro: formato inválido para --roi"},
        {arquivo_multi + " --roi retangulo:1,x,3,4", "Erro: valor inválido para --roi"},
        {arquivo_multi + " --roi elipse:1,2,0,4", "Erro: a região precisa de largura e altura maiores que 0"},
        {arquivo_multi + " --roi retangulo:64,0,3,4", "Erro: a região não contém nenhum pixel da imagem\n"},
        {arquivo_multi + " --roi elipse:-10,-10,10.2,10.2", "Erro: a região não contém nenhum pixel da imagem\n"},
        {arquivo_multi + " --girar 45", "Erro: --girar aceita 90, 180 ou 270\n"},
        {arquivo_multi + " --girar -90", "Erro: --girar aceita 90, 180 ou 270\n"},
        {arquivo_multi + " --espelhar x", "Erro: --espelhar aceita h ou v\n"},
        {arquivo_multi + " --girar", "Erro: falta o valor de --girar\n"},
    };
    for (const auto& c : casos) {
        const auto r = executar(c.argumentos, true);
        EXPECT_EQ(r.codigo, 1) << c.argumentos;
        EXPECT_EQ(r.texto.rfind(c.inicio, 0), 0u) << c.argumentos << " → " << r.texto;
    }
}

// --cd prints the browser's tree: a patient without a name, an image the
// CD lacks, and a ".dcm" file at the root that the DICOMDIR does not name.
TEST_F(render, cd_imprime_a_arvore_do_navegador)
{
    const fs::path cd = pasta / "cd";
    std::vector<opcoes_fixture> imagens(3);
    // Name and instance number of each image. The first is alone under its patient; the other two
    // share patient, study and series, so they must appear as two entries of one series.
    const std::pair<const char*, const char*> pacientes[] = {{"", "2"}, {"SILVA^ANA", "1"}, {"SILVA^ANA", "2"}};
    for (std::size_t i = 0; i < 3; ++i)
        imagens[i].elementos = {{"PatientName", pacientes[i].first},
                                {"PatientID", i == 0 ? "P0" : "P1"},
                                {"StudyInstanceUID", i == 0 ? "1.2.3.1" : "1.2.3.2"},
                                {"StudyDate", "20240310"},
                                {"SeriesInstanceUID", i == 0 ? "1.2.4.1" : "1.2.4.2"},
                                {"Modality", "CT"},
                                {"SeriesNumber", "3"},
                                {"InstanceNumber", pacientes[i].second}};
    mirevo::testes::escrever_cd(cd, {"DICOM/IM0", "DICOM/IM1", "DICOM/IM2"}, imagens);
    // Removed only after escrever_cd has listed it in the DICOMDIR, which is what makes the entry
    // appear with "ausente" true. avulso.dcm is written later still, so the DICOMDIR does not know
    // it.
    fs::remove(cd / "DICOM/IM1");
    mirevo::testes::escrever_dicom(cd / "avulso.dcm", {});
    const auto r = executar("--cd " + aspas(cd.string()));
    ASSERT_EQ(r.codigo, 0) << r.texto;
    // The whole output is compared, so the order counts: each parent comes before its children,
    // one JSON object per line, and the folder of unlisted files comes last.
    EXPECT_EQ(r.texto,
              "{\"nivel\":\"paciente\",\"texto\":\"Sem nome · ID P0\"}\n"
              "{\"nivel\":\"estudo\",\"texto\":\"10/03/2024\"}\n"
              "{\"nivel\":\"serie\",\"texto\":\"Série 3 · CT\"}\n"
              "{\"nivel\":\"registro\",\"texto\":\"Imagem 2 · IM0\",\"tipo\":\"Imagem\",\"arquivo\":\"DICOM/IM0\","
              "\"ausente\":false}\n"
              "{\"nivel\":\"paciente\",\"texto\":\"SILVA ANA · ID P1\"}\n"
              "{\"nivel\":\"estudo\",\"texto\":\"10/03/2024\"}\n"
              "{\"nivel\":\"serie\",\"texto\":\"Série 3 · CT\"}\n"
              "{\"nivel\":\"registro\",\"texto\":\"Imagem 1 · IM1\",\"tipo\":\"Imagem\",\"arquivo\":\"DICOM/IM1\","
              "\"ausente\":true}\n"
              "{\"nivel\":\"registro\",\"texto\":\"Imagem 2 · IM2\",\"tipo\":\"Imagem\",\"arquivo\":\"DICOM/IM2\","
              "\"ausente\":false}\n"
              "{\"nivel\":\"pasta\",\"texto\":\"Outros arquivos\"}\n"
              "{\"nivel\":\"registro\",\"texto\":\"avulso.dcm\",\"tipo\":\"Arquivo\",\"arquivo\":\"avulso.dcm\","
              "\"ausente\":false}\n");
}

TEST_F(render, cd_com_arquivo_e_recusado)
{
    // The folder is no CD and a.dcm does not exist, so the refusal must come from the combination
    // of arguments.
    const auto r = executar("--cd " + aspas(pasta.string()) + " a.dcm", true);
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.texto.rfind("Erro: --cd lê uma pasta, não um arquivo\n", 0), 0u) << r.texto;
}

// --pilha: the stack a file belongs to. The series is written in a
// shuffled order under shuffled names, beside another series' file, a file
// that is not DICOM and a ".dcm" one that is not either (its reader answers
// an error among the series' headers), which all stay out of it.
class render_pilha : public render {
protected:
    void SetUp() override
    {
        // Has to run first: it creates the folder that the files below are written into.
        render::SetUp();
        nomes = mirevo::testes::escrever_serie(pasta, mirevo::testes::fatias_axiais(6, 32, 32, "1.2.826.0.1.9.1", 2));
        opcoes_fixture outra;
        outra.elementos = {{"SeriesInstanceUID", "1.2.826.0.1.9.2"}};
        mirevo::testes::escrever_dicom(pasta / "OUTRA", outra);
        // Opening for writing and closing at once leaves an empty file.
        std::fclose(std::fopen((pasta / "LEIAME.txt").c_str(), "w"));
        std::FILE* quebrado = std::fopen((pasta / "IM3b.dcm").c_str(), "w");
        std::fputs("não sou DICOM", quebrado);
        std::fclose(quebrado);
    }

    // Builds the exact line --pilha prints. The names go in without escaping, so they must hold no
    // quote or backslash. The positions count from the first image, and only indice depends on the
    // file that was opened.
    std::string esperado(std::size_t indice) const
    {
        std::string json = "{\"arquivos\":[";
        for (std::size_t k = 0; k < nomes.size(); ++k) json += (k ? ",\"" : "\"") + nomes[k] + "\"";
        // From the head down: the normal points to the head.
        return json + "],\"indice\":" + std::to_string(indice)
               + ",\"regra\":\"posicao\",\"posicoes\":[0,-5,-10,-15,-20,-25]}\n";
    }

    std::vector<std::string> nomes;  // in stack order
};

TEST_F(render_pilha, ordena_pela_posicao_e_diz_o_lugar_do_arquivo)
{
    // First, inner and last image: the stack must come out the same whichever of its files is
    // opened.
    for (const std::size_t k : {0u, 2u, 5u}) {
        const auto r = executar(aspas((pasta / nomes[k]).string()) + " --pilha");
        ASSERT_EQ(r.codigo, 0) << r.texto;
        EXPECT_EQ(r.texto, esperado(k));
    }
}

// The K-th image of the stack renders exactly as that file opened directly.
TEST_F(render_pilha, indice_desenha_a_imagem_da_pilha)
{
    const auto pela_pilha = (pasta / "pilha.png").string();
    const auto direta = (pasta / "direta.png").string();
    // The index counts from 0 in stack order, so opening nomes[0] with index 4 must draw nomes[4].
    ASSERT_EQ(executar(aspas((pasta / nomes[0]).string()) + " --pilha-indice 4 --saida " + aspas(pela_pilha)).codigo, 0);
    ASSERT_EQ(executar(aspas((pasta / nomes[4]).string()) + " --saida " + aspas(direta)).codigo, 0);
    const QImage a(QString::fromStdString(pela_pilha)), b(QString::fromStdString(direta));
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a, b);
}

TEST_F(render_pilha, indice_alem_do_fim_e_recusado)
{
    // The stack has 6 images, so 6 is the first index past the end.
    const auto r = executar(aspas((pasta / nomes[0]).string()) + " --pilha-indice 6", true);
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.texto, "Erro: a pilha tem 6 imagens (de 0 a 5)\n");
}

// On a CD the series is the DICOMDIR's, and the paths are the CD's.
TEST_F(render, pilha_de_um_cd_e_a_serie_do_dicomdir)
{
    const auto cd = pasta / "cd";
    const auto series = mirevo::testes::escrever_cd_duas_series(cd, 5);
    for (const auto& serie : series) {
        std::string json = "{\"arquivos\":[";
        for (std::size_t k = 0; k < serie.size(); ++k) json += (k ? ",\"" : "\"") + serie[k] + "\"";
        // Opens the third image of each series, hence indice 2 below. The paths returned by the
        // fixture are relative to the CD, so they are joined to cd here and go unchanged into the
        // expected JSON.
        const auto r = executar(aspas((cd / serie[2]).string()) + " --pilha --pasta-cd " + aspas(cd.string()));
        ASSERT_EQ(r.codigo, 0) << r.texto;
        EXPECT_EQ(r.texto.rfind(json + "],\"indice\":2,\"regra\":\"posicao\"", 0), 0u) << r.texto;
    }
}

TEST_F(render, pasta_cd_sem_pilha_e_recusada)
{
    // a.dcm was never written, so the refusal has to come before the file is read.
    const auto r = executar(aspas((pasta / "a.dcm").string()) + " --pasta-cd " + aspas(pasta.string()), true);
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.texto.rfind("Erro: --pasta-cd acompanha --pilha ou --pilha-indice\n", 0), 0u) << r.texto;
}

} // namespace
