// Frame sets of a series and the order inside each: the planes, the
// direction of acquisition, phases, scouts and files that say too little.

#include "pilhas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace mirevo {

// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in the namespace
// of regra_pilha, outside the unnamed one below. With it, a failed comparison prints the rule as a
// word.
void PrintTo(regra_pilha r, std::ostream* os)
{
    *os << (r == regra_pilha::posicao ? "posicao" : r == regra_pilha::numero ? "numero" : "nome");
}

namespace {

using orientacao = std::array<double, 6>;
// Six numbers: the direction of a row, then that of a column. Their cross product is the plane's
// normal: (0, 0, 1) for axial, (-1, 0, 0) for sagital, (0, 1, 0) for coronal. The heights expected
// in the table are positions projected on it.
constexpr orientacao axial{1, 0, 0, 0, 1, 0};
constexpr orientacao sagital{0, 1, 0, 0, 0, -1};
constexpr orientacao coronal{1, 0, 0, 0, 0, -1};

// Builds a header whose size and frame of reference are the same each time, so slices differ only
// in what a case passes in. A case that must split on another field changes that field afterwards.
cabecalho_fatia fatia(std::string nome, std::optional<long long> numero, std::optional<orientacao> o,
                      std::optional<std::array<double, 3>> posicao)
{
    cabecalho_fatia f;
    f.nome = std::move(nome);
    f.linhas = 512;
    f.colunas = 512;
    f.referencia = "1.2.3";
    f.numero = numero;
    f.orientacao = o;
    f.posicao = posicao;
    return f;
}

// Axial slices at these heights (mm), Instance Numbers from 1 in the order
// given, written under names that do not follow either.
std::vector<cabecalho_fatia> axiais(const std::vector<double>& alturas, long long primeiro = 1)
{
    std::vector<cabecalho_fatia> fatias;
    for (std::size_t k = 0; k < alturas.size(); ++k) {
        const long long n = primeiro + static_cast<long long>(k);
        // The name's number is n * 7 modulo 13, which does not repeat within 13 consecutive
        // numbers. For n = 1, 2, 3, 4 the names are F7, F1, F8, F2, so ordering by name would give
        // 2, 4, 1, 3 and fail the case.
        fatias.push_back(fatia("F" + std::to_string((n * 7) % 13), n, axial, std::array{-120.0, -110.0, alturas[k]}));
    }
    return fatias;
}

std::vector<cabecalho_fatia> juntas(std::vector<cabecalho_fatia> a, const std::vector<cabecalho_fatia>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One expected frame set. An empty posicoes leaves the heights unchecked, while an entry of
// nullopt demands that the file have no height at all.
struct pilha_esperada {
    std::vector<long long> numeros;  // the files' Instance Numbers, or their names' numbers when they have none
    regra_pilha regra;
    std::vector<std::optional<double>> posicoes = {};  // checked when given
};

struct caso_pilhas {
    const char* nome;
    std::vector<cabecalho_fatia> fatias;
    std::vector<pilha_esperada> pilhas;
};

class montagem_pilhas : public testing::TestWithParam<caso_pilhas> {};

// Identifies a file in the results by its Instance Number, or else by the first run of digits in
// its name: IM0003 gives 3 and IM10 gives 10. A file with neither makes substr throw, so each test
// file needs one of the two.
long long numero_de(const cabecalho_fatia& f)
{
    if (f.numero) return *f.numero;
    return std::stoll(f.nome.substr(f.nome.find_first_of("0123456789")));
}

// Runs montar_pilhas on one row of the table and compares the sets one by one. Both the order of
// the sets and the order inside each must match, for the input as given and for its reverse.
TEST_P(montagem_pilhas, grupos_e_ordem)
{
    const auto& c = GetParam();
    // The listing's order never matters: the files go in reversed as well.
    for (const bool invertida : {false, true}) {
        std::vector<cabecalho_fatia> entrada = c.fatias;
        if (invertida) std::reverse(entrada.begin(), entrada.end());
        const std::vector<pilha> pilhas = montar_pilhas(entrada);
        // Has to be an ASSERT: the loop below indexes c.pilhas by the same k and would run past
        // its end if the counts differed.
        ASSERT_EQ(pilhas.size(), c.pilhas.size()) << (invertida ? "invertida" : "");
        for (std::size_t k = 0; k < pilhas.size(); ++k) {
            std::vector<long long> numeros;
            // The arquivos of a set are indices into the vector handed in, so they are looked up
            // in entrada, which may be reversed, and not in c.fatias.
            for (std::size_t i : pilhas[k].arquivos) numeros.push_back(numero_de(entrada[i]));
            EXPECT_EQ(numeros, c.pilhas[k].numeros) << "pilha " << k;
            EXPECT_EQ(pilhas[k].regra, c.pilhas[k].regra) << "pilha " << k;
            // Heights run parallel to the files, one entry for each even when it is empty. The
            // loop below indexes them on that basis.
            ASSERT_EQ(pilhas[k].posicoes.size(), pilhas[k].arquivos.size());
            const auto& esperadas = c.pilhas[k].posicoes;
            for (std::size_t i = 0; i < esperadas.size(); ++i) {
                // Stops here when only one side has a height, because the comparison below
                // dereferences both.
                ASSERT_EQ(pilhas[k].posicoes[i].has_value(), esperadas[i].has_value()) << "posição " << i;
                if (esperadas[i]) {
                    EXPECT_NEAR(*pilhas[k].posicoes[i], *esperadas[i], 1e-9) << "posição " << i;
                }
            }
        }
    }
}

// The normal here is (0, sin 20°, cos 20°), so neighbouring slices lie 5 * cos 20°, about 4.70 mm,
// apart along it, although the table moves 5 mm. The height falls as the number rises, and the
// names T4 to T1 run backwards, so neither rising height nor name gives the expected 1, 2, 3, 4.
std::vector<cabecalho_fatia> inclinadas()
{
    // 20 degrees of gantry tilt: the column vector leans towards the feet,
    // the table moves along z, and the slices' positions follow the table.
    const double c = std::cos(20 * M_PI / 180), s = std::sin(20 * M_PI / 180);
    std::vector<cabecalho_fatia> fatias;
    for (long long n = 1; n <= 4; ++n)
        fatias.push_back(fatia("T" + std::to_string(5 - n), n, orientacao{1, 0, 0, 0, c, -s},
                               std::array{-125.0, -100.0, -5.0 * double(n)}));
    return fatias;
}

// Three slices in one plane, the first at the origin and each further one a step of passo away.
// With sagital and a step of (-4, 0, 0), the third slice lies at x = -8, which projected on the
// normal (-1, 0, 0) is a height of 8.
std::vector<cabecalho_fatia> planos(const orientacao& o, const std::array<double, 3>& passo, long long primeiro)
{
    std::vector<cabecalho_fatia> fatias;
    for (long long k = 0; k < 3; ++k) {
        const double d = double(k);
        fatias.push_back(fatia("P" + std::to_string(primeiro + k), primeiro + k, o,
                               std::array{passo[0] * d, passo[1] * d, passo[2] * d}));
    }
    return fatias;
}

// File 1 in number order is the one at z = 40, so the expected heights run 40, 30, 20, 10. The
// numbers choose the direction here, and neither the names nor rising height may override them.
std::vector<cabecalho_fatia> numero_invertido()
{
    // Written IM1 to IM4 upwards, numbered from 4 down to 1.
    std::vector<cabecalho_fatia> fatias;
    for (long long k = 1; k <= 4; ++k)
        fatias.push_back(fatia("IM" + std::to_string(k), 5 - k, axial, std::array{0.0, 0.0, 10.0 * double(k)}));
    return fatias;
}

// Files at the same height stay together, ordered by number among themselves, hence the expected
// 1, 4, 2, 5, 3, 6 in a single set and not two sets of three.
std::vector<cabecalho_fatia> duas_fases()
{
    // Phase 1 is 1..3 and phase 2 is 4..6, at the same three heights.
    return juntas(axiais({0, 5, 10}, 1), axiais({0, 5, 10}, 4));
}

// With no Instance Numbers the order follows the normal upwards. At height 0, H2 is half a second
// earlier than H1 and must come first, which the names would get wrong; the expected result is 2,
// 1, 3, 4. The fraction matters: cut to whole seconds, 36000.5 would still come first, but two
// times within one second would tie.
std::vector<cabecalho_fatia> hora_decide()
{
    // Two acquisitions at each height, told apart only by their time.
    std::vector<cabecalho_fatia> fatias;
    const double alturas[] = {0, 0, 5, 5};
    const double horas[] = {36001, 36000.5, 36000.5, 36001};
    for (int k = 0; k < 4; ++k) {
        fatias.push_back(fatia("H" + std::to_string(k + 1), std::nullopt, axial, std::array{0.0, 0.0, alturas[k]}));
        fatias.back().hora = horas[k];
    }
    return fatias;
}

// The scout lies in another plane than the slices numbered 2 to 5. It is expected as a set of its
// own, placed first, ordered by number and without a height, although the file does carry a
// position and a usable orientation.
std::vector<cabecalho_fatia> com_scout()
{
    auto fatias = axiais({10, 20, 30, 40}, 2);
    fatias.push_back(fatia("S1", 1, coronal, std::array{-250.0, 0.0, 100.0}));
    return fatias;
}

// The scout shares plane and frame of reference with the slices, and its height of 15 falls
// between slices 2 (at 10) and 3 (at 20). Only the row count keeps it from being sorted in among
// them.
std::vector<cabecalho_fatia> scout_menor()
{
    auto fatias = axiais({10, 20, 30}, 2);
    fatias.push_back(fatia("S1", 1, axial, std::array{0.0, 0.0, 15.0}));
    fatias.back().linhas = 256;
    return fatias;
}

// Numbers 3, 1, 2 get the names X7, X9, X8. Order by name would be 3, 2, 1, the exact opposite of
// the expected order by number.
std::vector<cabecalho_fatia> sem_orientacao()
{
    std::vector<cabecalho_fatia> fatias;
    for (long long n : {3, 1, 2}) fatias.push_back(fatia("X" + std::to_string(10 - n), n, std::nullopt, std::nullopt));
    return fatias;
}

// The third file's vectors have nearly unit length, but their dot product is 0.1, so it fails on
// the angle alone. Both the names and the z values would give 2, 1, 3, so only the Instance Number
// yields the expected 1, 2, 3. All three files share one set despite their different orientations.
std::vector<cabecalho_fatia> orientacao_ruim()
{
    // Vectors of length 2, and two that are not orthogonal: not usable, so
    // the Instance Number orders them.
    std::vector<cabecalho_fatia> fatias;
    fatias.push_back(fatia("R1", 2, orientacao{2, 0, 0, 0, 2, 0}, std::array{0.0, 0.0, 0.0}));
    fatias.push_back(fatia("R2", 1, orientacao{2, 0, 0, 0, 2, 0}, std::array{0.0, 0.0, 5.0}));
    fatias.push_back(fatia("R3", 3, orientacao{1, 0, 0, 0.1, 0.995, 0}, std::array{0.0, 0.0, 9.0}));
    return fatias;
}

// After the swap the numbers fall as the height rises, and the middle slice has no position. One
// missing position is enough to order the whole set by number, since the slice could not be placed
// among the others by height.
std::vector<cabecalho_fatia> posicao_faltando()
{
    auto fatias = axiais({0, 10, 20}, 1);
    std::swap(fatias[0].numero, fatias[2].numero);
    fatias[1].posicao.reset();
    return fatias;
}

// Height cannot separate these files, so the rule reported is the number and not the position. The
// heights are still returned, all 7. The swap puts the input in the order 1, 4, 3, 2, so the files
// have to be sorted.
std::vector<cabecalho_fatia> posicoes_iguais()
{
    auto fatias = axiais({7, 7, 7, 7});
    std::swap(fatias[1].numero, fatias[3].numero);
    return fatias;
}

// Digits compare as numbers, leading zeros do not count and case is ignored, which gives 1, 2, 3,
// 10. A plain character comparison would give IM0003, IM10, IM2, im1.
std::vector<cabecalho_fatia> nomes_naturais()
{
    std::vector<cabecalho_fatia> fatias;
    for (const char* nome : {"IM10", "IM2", "im1", "IM0003"}) fatias.push_back(fatia(nome, std::nullopt, std::nullopt, std::nullopt));
    return fatias;
}

// No two slices share a plane, yet one set of six is expected, not six sets of one. All positions
// are the origin and the names run from A6 down to A1, which leaves the Instance Number to give
// the order.
std::vector<cabecalho_fatia> radiais()
{
    // Every slice turned 30 degrees further about the head-feet axis.
    std::vector<cabecalho_fatia> fatias;
    for (long long n = 1; n <= 6; ++n) {
        const double a = double(n) * 30 * M_PI / 180;
        fatias.push_back(fatia("A" + std::to_string(7 - n), n, orientacao{std::cos(a), std::sin(a), 0, 0, 0, -1},
                               std::array{0.0, 0.0, 0.0}));
    }
    return fatias;
}

// M1 matches the other files in plane, size and frame of reference, and even lies at the height of
// slice 2. Its 30 frames alone must put it in a set of its own.
std::vector<cabecalho_fatia> multiquadro()
{
    auto fatias = axiais({0, 5}, 2);
    fatias.push_back(fatia("M1", 1, axial, std::array{0.0, 0.0, 0.0}));
    fatias.back().quadros = 30;
    return fatias;
}

// Heights repeat across the two halves just as in duas_fases, but positions in different frames of
// reference cannot be compared. Without the split the result would be 1, 3, 2, 4.
std::vector<cabecalho_fatia> duas_referencias()
{
    auto fatias = axiais({0, 5}, 1);
    auto outras = axiais({0, 5}, 3);
    for (auto& f : outras) f.referencia = "1.2.4";
    return juntas(fatias, outras);
}

// An exact comparison of orientations would pull slice 2 out of the set, so the grouping needs a
// tolerance that absorbs this rounding.
std::vector<cabecalho_fatia> arredondadas()
{
    // One series whose stored orientation differs in the fifth decimal.
    auto fatias = axiais({0, 5, 10});
    fatias[1].orientacao = orientacao{0.99999, 0.00001, 0, -0.00001, 0.99999, 0};
    return fatias;
}

// Each expected set is written as numbers, rule and optional heights, inside the braces of the
// list of sets. The first two cases fix the direction: heights may rise or fall, and the order
// follows the rising Instance Numbers either way. Case names become test names, so they must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    tabela, montagem_pilhas,
    testing::Values(
        caso_pilhas{"axial_pes_primeiro", axiais({-100, -90, -80, -70}),
                    {{{1, 2, 3, 4}, regra_pilha::posicao, {-100.0, -90.0, -80.0, -70.0}}}},
        caso_pilhas{"axial_cabeca_primeiro", axiais({0, -10, -20, -30}),
                    {{{1, 2, 3, 4}, regra_pilha::posicao, {0.0, -10.0, -20.0, -30.0}}}},
        // The normal of a sagittal plane points to the patient's right.
        caso_pilhas{"sagital", planos(sagital, {-4, 0, 0}, 1), {{{1, 2, 3}, regra_pilha::posicao, {0.0, 4.0, 8.0}}}},
        caso_pilhas{"coronal", planos(coronal, {0, 3, 0}, 1), {{{1, 2, 3}, regra_pilha::posicao, {0.0, 3.0, 6.0}}}},
        caso_pilhas{"inclinacao_do_gantry", inclinadas(), {{{1, 2, 3, 4}, regra_pilha::posicao}}},
                caso_pilhas{"numero_invertido", numero_invertido(),
                    {{{1, 2, 3, 4}, regra_pilha::posicao, {40.0, 30.0, 20.0, 10.0}}}},
        caso_pilhas{"duas_fases", duas_fases(), {{{1, 4, 2, 5, 3, 6}, regra_pilha::posicao}}},
        caso_pilhas{"mesma_posicao_pela_hora", hora_decide(),
                    {{{2, 1, 3, 4}, regra_pilha::posicao, {0.0, 0.0, 5.0, 5.0}}}},
        caso_pilhas{"scout_misturado", com_scout(),
                    {{{1}, regra_pilha::numero, {std::nullopt}}, {{2, 3, 4, 5}, regra_pilha::posicao}}},
        caso_pilhas{"scout_de_outro_tamanho", scout_menor(),
                    {{{1}, regra_pilha::numero}, {{2, 3, 4}, regra_pilha::posicao}}},
        caso_pilhas{"localizador_em_tres_planos",
                    juntas(juntas(planos(sagital, {-5, 0, 0}, 1), planos(coronal, {0, 5, 0}, 4)),
                           planos(axial, {0, 0, 5}, 7)),
                    {{{1, 2, 3}, regra_pilha::posicao}, {{4, 5, 6}, regra_pilha::posicao},
                     {{7, 8, 9}, regra_pilha::posicao}}},
        caso_pilhas{"radial", radiais(), {{{1, 2, 3, 4, 5, 6}, regra_pilha::numero}}},
        caso_pilhas{"sem_orientacao", sem_orientacao(),
                    {{{1, 2, 3}, regra_pilha::numero, {std::nullopt, std::nullopt, std::nullopt}}}},
        caso_pilhas{"orientacao_inutilizavel", orientacao_ruim(), {{{1, 2, 3}, regra_pilha::numero}}},
        caso_pilhas{"posicao_faltando", posicao_faltando(), {{{1, 2, 3}, regra_pilha::numero}}},
        caso_pilhas{"posicoes_iguais", posicoes_iguais(), {{{1, 2, 3, 4}, regra_pilha::numero, {7.0, 7.0, 7.0, 7.0}}}},
        caso_pilhas{"nomes_naturais", nomes_naturais(), {{{1, 2, 3, 10}, regra_pilha::nome}}},
        caso_pilhas{"multiquadro_sozinho", multiquadro(),
                    {{{1}, regra_pilha::numero}, {{2, 3}, regra_pilha::posicao}}},
        caso_pilhas{"duas_referencias", duas_referencias(),
                    {{{1, 2}, regra_pilha::posicao}, {{3, 4}, regra_pilha::posicao}}},
        caso_pilhas{"orientacao_arredondada", arredondadas(), {{{1, 2, 3}, regra_pilha::posicao}}},
        caso_pilhas{"serie_vazia", {}, {}}),
    [](const auto& info) { return std::string(info.param.nome); });

struct caso_usavel {
    const char* nome;
    orientacao o;
    bool usavel;
};

class orientacao_de_pilha : public testing::TestWithParam<caso_usavel> {};

TEST_P(orientacao_de_pilha, usavel) { EXPECT_EQ(orientacao_usavel(GetParam().o), GetParam().usavel); }

// The rows bracket the tolerances. Lengths of 1.0099 and 0.9901 pass and 1.02 does not; a dot
// product of 0.0099 passes and 0.02 does not. The NaN row matters because every ordered comparison
// with NaN is false, so a test that only rejects deviations above a limit would let it through.
INSTANTIATE_TEST_SUITE_P(
    tabela, orientacao_de_pilha,
    testing::Values(caso_usavel{"axial", axial, true},
                    caso_usavel{"comprimento_no_limite", {1.0099, 0, 0, 0, 0.9901, 0}, true},
                    caso_usavel{"comprimento_fora", {1.02, 0, 0, 0, 1, 0}, false},
                    caso_usavel{"quase_ortogonal", {1, 0, 0, 0.0099, 1, 0}, true},
                    caso_usavel{"nao_ortogonal", {1, 0, 0, 0.02, 1, 0}, false},
                    caso_usavel{"zeros", {0, 0, 0, 0, 0, 0}, false},
                    caso_usavel{"nao_finita", {NAN, 0, 0, 0, 1, 0}, false},
                    caso_usavel{"infinita", {1, 0, 0, 0, INFINITY, 0}, false}),
    [](const auto& info) { return std::string(info.param.nome); });

struct caso_hora {
    const char* nome;
    const char* tm;
    // Empty when the text must be refused as a whole, not read in part.
    std::optional<double> segundos;
};

class hora_dicom : public testing::TestWithParam<caso_hora> {};

TEST_P(hora_dicom, segundos)
{
    const auto s = segundos_do_dia(GetParam().tm);
    // The two sides must agree on having a value before either is dereferenced.
    ASSERT_EQ(s.has_value(), GetParam().segundos.has_value());
    if (s) {
        EXPECT_NEAR(*s, *GetParam().segundos, 1e-9);
    }
}

// Hours, minutes and seconds add up to seconds since midnight: 101010 is 36000 + 600 + 10 = 36610.
// Second 60 is accepted for a leap second, so 235960 gives 86400, while hour 24 and minute 60 are
// refused. A fraction needs one to six digits after the point.
INSTANTIATE_TEST_SUITE_P(
    tabela, hora_dicom,
    testing::Values(caso_hora{"completa", "134502.250000", 13 * 3600 + 45 * 60 + 2.25},
                    caso_hora{"so_hora", "07", 7 * 3600.0}, caso_hora{"hora_e_minuto", "0730", 7 * 3600 + 30 * 60.0},
                    caso_hora{"antiga_com_dois_pontos", "13:45:02.5", 13 * 3600 + 45 * 60 + 2.5},
                    caso_hora{"espaco_de_preenchimento", "101010 ", 36610.0},
                    caso_hora{"segundo_bissexto", "235960", 86400.0}, caso_hora{"vazia", "", std::nullopt},
                    caso_hora{"hora_24", "240000", std::nullopt}, caso_hora{"minuto_60", "1260", std::nullopt},
                    caso_hora{"letras", "12ab", std::nullopt}, caso_hora{"fracao_longa", "120000.1234567", std::nullopt},
                    caso_hora{"ponto_sem_fracao", "120000.", std::nullopt}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(cabecalho_de, le_os_elementos_da_ordem)
{
    conjunto_exame ds;
    ds.definir("Rows", "512");
    ds.definir("Columns", "256");
    ds.definir("FrameOfReferenceUID", "1.2.3");
    // The doubled backslash is one character in the value, the separator DICOM puts between
    // multiple values.
    ds.definir("ImageOrientationPatient", "1\\0\\0\\0\\1\\0");
    // The leading plus sign is valid in a DICOM decimal string, but std::from_chars does not
    // accept it, so the parser has to deal with it.
    ds.definir("ImagePositionPatient", "-120\\-110.5\\+33.25");
    ds.definir("InstanceNumber", " 12");
    // Present but empty, so the hour has to come from ContentTime: 10:10:10 is 36610 seconds.
    ds.definir("AcquisitionTime", "");
    ds.definir("ContentTime", "101010");
    const cabecalho_fatia c = cabecalho_de(ds, "IM12");
    EXPECT_EQ(c.nome, "IM12");
    EXPECT_EQ(c.linhas, 512u);
    EXPECT_EQ(c.colunas, 256u);
    // NumberOfFrames is not set above; an image without it counts as one frame.
    EXPECT_EQ(c.quadros, 1u);
    EXPECT_EQ(c.referencia, "1.2.3");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(c.orientacao, (orientacao{1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(c.posicao, (std::array{-120.0, -110.5, 33.25}));
    EXPECT_EQ(c.numero, 12);
    EXPECT_EQ(c.hora, 36610.0);
}

struct caso_invalido {
    const char* nome;
    const char* chave;
    const char* valor;
};

class cabecalho_invalido : public testing::TestWithParam<caso_invalido> {};

// A value that does not parse is left out, never guessed at.
TEST_P(cabecalho_invalido, fica_de_fora)
{
    // Only the element under test is set, so the other fields show their defaults and the same
    // five checks fit every row.
    conjunto_exame ds;
    ds.definir(GetParam().chave, GetParam().valor);
    const cabecalho_fatia c = cabecalho_de(ds, "X");
    EXPECT_FALSE(c.orientacao);
    EXPECT_FALSE(c.posicao);
    EXPECT_FALSE(c.numero);
    EXPECT_EQ(c.quadros, 1u);
    // Zero rows stands for an unknown size. The value -1 must end up here too, and not wrap round
    // to a huge unsigned number.
    EXPECT_EQ(c.linhas, 0u);
}

// Partly readable values are the point: 1.5 must not become 1, nor a pair of numbers its first
// one, and an orientation with five good numbers out of six is dropped whole.
INSTANTIATE_TEST_SUITE_P(
    tabela, cabecalho_invalido,
    testing::Values(caso_invalido{"orientacao_com_cinco", "ImageOrientationPatient", "1\\0\\0\\0\\1"},
                    caso_invalido{"orientacao_com_texto", "ImageOrientationPatient", "1\\0\\0\\0\\1\\x"},
                    caso_invalido{"posicao_com_duas", "ImagePositionPatient", "1\\2"},
                    caso_invalido{"numero_fracionario", "InstanceNumber", "1.5"},
                    caso_invalido{"numero_duplo", "InstanceNumber", "1\\2"},
                    caso_invalido{"quadros_zero", "NumberOfFrames", "0"},
                    caso_invalido{"linhas_negativas", "Rows", "-1"}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace mirevo
