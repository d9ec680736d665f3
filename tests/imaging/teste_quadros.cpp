// Multi-frame exams in the core: the frame index of the view model, the
// rate a file asks for, the frame cache and its budget, the playback clock,
// and a frame of a multi-frame file rendering like a single-frame image.

#include "apoio_imagens.h"
#include "cache_quadros.h"
#include "exame_em_exibicao.h"
#include "renderizador.h"
#include "reproducao.h"
#include "vista.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mirevo {
namespace {

// ---- frame index of the view model

struct caso_passo {
    const char* nome;
    std::uint32_t quadros;
    // Signed and wider than the frame count, so that a case can ask for an index outside the exam,
    // such as 99 or -3.
    std::int64_t atual;
    std::int64_t passo;
    std::uint32_t esperado;
};

class passo_quadro : public testing::TestWithParam<caso_passo> {};

// The count goes in before the index because definir_quadros returns the view to frame 0. With a
// step of 0, quadro_a gives back the index as definir_quadro limited it.
TEST_P(passo_quadro, para_nas_pontas)
{
    const auto& c = GetParam();
    vista v;
    v.definir_quadros(c.quadros);
    v.definir_quadro(c.atual);
    EXPECT_EQ(v.quadro_a(c.passo), c.esperado);
}

// Steps stop at the ends and do not wrap: with 5 frames, 3 - 5 gives 0 and 1 + 5 gives 4. Going
// round the loop belongs to the playback clock, not to the view.
INSTANTIATE_TEST_SUITE_P(
    tabela, passo_quadro,
    testing::Values(caso_passo{"avanca", 5, 2, 1, 3}, caso_passo{"volta", 5, 2, -1, 1},
                    caso_passo{"ultimo_nao_da_a_volta", 5, 4, 1, 4},
                    caso_passo{"primeiro_nao_da_a_volta", 5, 0, -1, 0},
                    caso_passo{"inicio", 5, 3, -5, 0}, caso_passo{"fim", 5, 1, 5, 4},
                    caso_passo{"um_quadro", 1, 0, 1, 0}, caso_passo{"indice_grande_limitado", 5, 99, 0, 4},
                    caso_passo{"indice_negativo_limitado", 5, -3, 0, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

// Resetting the view restores the zoom but leaves the reader on frame 7. Setting a new count goes
// back to frame 0, since the old index may not exist any more, and a count of 0 is taken as 1 so
// that there is a frame to show.
TEST(quadros_da_vista, carga_volta_ao_primeiro_e_reset_mantem)
{
    vista v;
    EXPECT_EQ(v.quadros(), 1u);
    v.definir_quadros(10);
    v.definir_quadro(7);
    v.definir_zoom(3);
    v.resetar();
    EXPECT_EQ(v.quadro(), 7u);
    EXPECT_EQ(v.zoom(), 1.0);
    v.definir_quadros(4);
    EXPECT_EQ(v.quadro(), 0u);
    v.definir_quadros(0);
    EXPECT_EQ(v.quadros(), 1u);
}

// ---- the file's rate

struct caso_taxa {
    const char* nome;
    std::vector<std::pair<std::string, std::string>> elementos;
    double esperado;
};

class taxa : public testing::TestWithParam<caso_taxa> {};

TEST_P(taxa, primeira_fonte_valida)
{
    conjunto_exame ds;
    for (const auto& [palavra, valor] : GetParam().elementos) ds.definir(palavra, valor);
    EXPECT_DOUBLE_EQ(quadros_por_segundo(ds), GetParam().esperado);
}

// FrameTime is in milliseconds per frame, so 40 gives 1000 / 40 = 25 per second, and it wins over
// CineRate, which wins over RecommendedDisplayFrameRate. A value that is empty, not a number, not
// finite, not positive or out of range passes the turn to the next source, and 15 is the last
// resort. A list such as 50\60 counts by its first value, giving 20.
INSTANTIATE_TEST_SUITE_P(
    tabela, taxa,
    testing::Values(
        caso_taxa{"nenhuma", {}, 15},
        caso_taxa{"frame_time", {{"FrameTime", "40"}, {"CineRate", "10"}, {"RecommendedDisplayFrameRate", "5"}}, 25},
        caso_taxa{"frame_time_com_espacos", {{"FrameTime", " 33.3333 "}}, 1000 / 33.3333},
        caso_taxa{"cine_rate", {{"CineRate", "30"}, {"RecommendedDisplayFrameRate", "5"}}, 30},
        caso_taxa{"recomendada", {{"RecommendedDisplayFrameRate", "12"}}, 12},
        caso_taxa{"frame_time_zero", {{"FrameTime", "0"}, {"CineRate", "24"}}, 24},
        caso_taxa{"frame_time_negativo", {{"FrameTime", "-40"}}, 15},
        caso_taxa{"frame_time_texto", {{"FrameTime", "rapido"}, {"RecommendedDisplayFrameRate", "8"}}, 8},
        caso_taxa{"frame_time_vazio", {{"FrameTime", ""}, {"CineRate", "20"}}, 20},
        caso_taxa{"rapida_demais", {{"FrameTime", "0.0001"}, {"CineRate", "5000"}}, 15},
        caso_taxa{"lenta_demais", {{"CineRate", "0.001"}, {"RecommendedDisplayFrameRate", "2"}}, 2},
        caso_taxa{"varios_valores", {{"FrameTime", "50\\60"}}, 20},
        caso_taxa{"infinito", {{"CineRate", "inf"}, {"RecommendedDisplayFrameRate", "nan"}}, 15}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- the cache

std::shared_ptr<const pixels_normalizados> quadro_de(std::size_t bytes)
{
    // One 8-bit sample per byte in a 1 by bytes matrix, so the frame costs the cache exactly the
    // number asked for and the sums in the tests stay exact.
    return std::make_shared<const pixels_normalizados>(
        teste::matriz_de<std::uint8_t>(std::vector<std::uint8_t>(bytes, 1), tipo_amostra::u8, 1,
                                       std::uint32_t(bytes)));
}

// Asks through contem, because obter counts as a use and would change which frame is discarded
// next.
std::set<std::uint32_t> guardados(const cache_quadros& c, std::uint32_t ate)
{
    std::set<std::uint32_t> s;
    for (std::uint32_t q = 0; q < ate; ++q)
        if (c.contem(q)) s.insert(q);
    return s;
}

TEST(cache_quadros, orcamento_padrao_de_256_mib)
{
    EXPECT_EQ(cache_quadros().orcamento(), std::size_t(256) << 20);
}

// Tiny frames: the count bounds them where the bytes would not.
TEST(cache_quadros, no_maximo_a_quantidade_de_quadros)
{
    // Five frames of 10 bytes come to 50 of the 1000 allowed, so only the limit of 3 frames can
    // push out frames 0 and 1.
    cache_quadros c(1000, 3);
    for (std::uint32_t q = 0; q < 5; ++q) c.guardar(q, quadro_de(10));
    EXPECT_EQ(guardados(c, 5), (std::set<std::uint32_t>{2, 3, 4}));
    EXPECT_EQ(c.bytes(), 30u);
    c.guardar(3, quadro_de(10));  // already held: nothing else goes
    EXPECT_EQ(guardados(c, 5), (std::set<std::uint32_t>{2, 3, 4}));
}

TEST(cache_quadros, descarta_o_menos_usado_dentro_do_orcamento)
{
    cache_quadros c(300);
    c.guardar(0, quadro_de(100));
    c.guardar(1, quadro_de(100));
    c.guardar(2, quadro_de(100));
    EXPECT_EQ(c.bytes(), 300u);
    ASSERT_NE(c.obter(0), nullptr);  // 1 is now the least recently used
    c.guardar(3, quadro_de(100));
    EXPECT_EQ(guardados(c, 5), (std::set<std::uint32_t>{0, 2, 3}));
    // Discarding two of the three frames would leave 100 + 250 = 350 bytes, still over 300, so all
    // three have to go.
    c.guardar(4, quadro_de(250));
    EXPECT_EQ(guardados(c, 5), (std::set<std::uint32_t>{4}));
    EXPECT_EQ(c.bytes(), 250u);
    EXPECT_EQ(c.obter(1), nullptr);
}

// The size is checked before anything is discarded: one byte over the budget can never fit, and
// emptying the cache for it would lose frame 0 for nothing.
TEST(cache_quadros, quadro_maior_que_o_orcamento_nao_fica_e_nada_sai)
{
    cache_quadros c(300);
    c.guardar(0, quadro_de(100));
    c.guardar(1, quadro_de(301));
    EXPECT_EQ(guardados(c, 2), (std::set<std::uint32_t>{0}));
    EXPECT_EQ(c.bytes(), 100u);
}

// The old 100 bytes are taken off before the new 150 are added; a total of 250 would mean the
// replaced frame is still counted. The pointer comparison shows that the newer frame is the one
// kept.
TEST(cache_quadros, guardar_de_novo_substitui_sem_contar_duas_vezes)
{
    cache_quadros c(300);
    const auto a = quadro_de(100);
    const auto b = quadro_de(150);
    c.guardar(0, a);
    c.guardar(0, b);
    EXPECT_EQ(c.quantidade(), 1u);
    EXPECT_EQ(c.bytes(), 150u);
    EXPECT_EQ(c.obter(0), b);
    c.limpar();
    EXPECT_EQ(c.quantidade(), 0u);
    EXPECT_EQ(c.bytes(), 0u);
}

// A loop far larger than the budget: memory stays within it all along.
TEST(cache_quadros, laco_maior_que_o_orcamento)
{
    cache_quadros c(1000);
    for (std::uint32_t q = 0; q < 500; ++q) {
        c.guardar(q, quadro_de(64));
        ASSERT_LE(c.bytes(), 1000u);
    }
    // 1000 / 64 rounds down to 15 frames, or 960 bytes; a sixteenth would make 1024. Checking the
    // exact count also rules out a cache that keeps within the budget by discarding too much.
    EXPECT_EQ(c.quantidade(), 1000u / 64);
}

// ---- the playback clock

using relogio = reproducao::relogio;
using std::chrono::milliseconds;

// Times are made up and passed in, so the playback tests need no waiting and give the same result
// on a slow machine.
relogio::time_point em(int ms) { return relogio::time_point{} + milliseconds(ms); }

// One call to avancar: the time, the frames already read by then, and the frame it must return. An
// empty mostrado means that the picture on screen stays.
struct tique {
    int ms;
    std::set<std::uint32_t> prontos;
    std::optional<std::uint32_t> mostrado;
};

struct caso_reproducao {
    const char* nome;
    std::uint32_t quadros;
    std::uint32_t primeiro;
    std::vector<tique> tiques;  // 10 frames per second, started at 0 ms
    std::uint64_t exibidos;
    std::uint64_t pulados;
};

class relogio_cine : public testing::TestWithParam<caso_reproducao> {};

TEST_P(relogio_cine, mostra_o_devido_e_pula_o_atrasado)
{
    const auto& c = GetParam();
    reproducao r(c.quadros, 10, c.primeiro, em(0));
    for (const auto& t : c.tiques) {
        SCOPED_TRACE(t.ms);
        EXPECT_EQ(r.avancar(em(t.ms), [&](std::uint32_t q) { return t.prontos.count(q) != 0; }), t.mostrado);
    }
    EXPECT_EQ(r.exibidos(), c.exibidos);
    EXPECT_EQ(r.pulados(), c.pulados);
}

const std::set<std::uint32_t> todos{0, 1, 2, 3};

// The frame on screen at the start counts as shown, hence 5 after four ticks. With frame 1 not
// ready at 100 ms nothing changes, and the tick at 200 ms shows frame 2 and counts one skipped. A
// first tick at 350 ms is three intervals in, so it shows frame 3 and skips 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    tabela, relogio_cine,
    testing::Values(
        caso_reproducao{"em_dia", 4, 0, {{100, todos, 1}, {200, todos, 2}, {300, todos, 3}, {400, todos, 0}}, 5, 0},
        caso_reproducao{"comeca_do_quadro_na_tela", 4, 2, {{100, todos, 3}, {200, todos, 0}}, 3, 0},
        caso_reproducao{"tique_cedo_nao_repete", 4, 0, {{50, todos, {}}, {100, todos, 1}, {150, todos, {}}}, 2, 0},
        caso_reproducao{"nao_pronto_e_pulado", 4, 0, {{100, {}, {}}, {200, todos, 2}}, 2, 1},
        caso_reproducao{"tique_atrasado_pula_os_do_meio", 4, 0, {{350, todos, 3}}, 2, 2},
        caso_reproducao{"da_a_volta", 3, 1, {{100, todos, 2}, {200, todos, 0}, {300, todos, 1}}, 4, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

// At 25 per second a frame lasts 1000 / 25 = 40 ms. In the second check 250 ms holds two whole
// intervals of 100 ms, so from frame 3 playback is at 5, which is frame 1 of a loop of 4.
TEST(relogio_cine, intervalo_pela_taxa)
{
    EXPECT_EQ(reproducao(4, 25, 0, em(0)).intervalo(), milliseconds(40));
    EXPECT_EQ(reproducao(4, 10, 3, em(0)).quadro_em(em(250)), 1u);
}

// With reads of 250 ms, one started at 300 ms ends at 550 ms, when frame 5 is due. Frames 5 and 0
// are ready in the last lookup, so the search goes round and settles on frame 1.
TEST(relogio_cine, le_o_que_sera_devido_quando_a_leitura_acabar)
{
    // 10 per second: a read of 100 ms started at 0 ends when frame 1 is
    // due, one of 250 ms when frame 2 is.
    reproducao r(6, 10, 0, em(0));
    const auto nenhum = [](std::uint32_t) { return false; };
    EXPECT_EQ(r.a_ler(em(0), nenhum), 1u);
    // Repeated so that the expected duration settles at 250 ms however much weight a single read
    // carries.
    for (int i = 0; i < 20; ++i) r.registrar_leitura(milliseconds(250));
    EXPECT_EQ(r.a_ler(em(0), nenhum), 2u);
    // The ready ones are passed over, round the loop.
    EXPECT_EQ(r.a_ler(em(300), [](std::uint32_t q) { return q != 1; }), 1u);
    // With every frame ready there is nothing to read, and the search must end after one turn of
    // the loop.
    EXPECT_EQ(r.a_ler(em(0), [](std::uint32_t) { return true; }), std::nullopt);
}

// Frame 0 is the only one ready, so the read starts at frame 1 and the limit of 3 makes it bring
// frames 1, 2 and 3. With all frames ready there is no read at all, not one of zero frames.
TEST(relogio_cine, proxima_leitura_junta_o_quadro_devido_e_seu_lote)
{
    reproducao r(6, 10, 0, em(0));
    const auto so_o_primeiro = [](std::uint32_t q) { return q == 0; };
    const auto leitura = r.proxima_leitura(em(0), so_o_primeiro, 3);
    ASSERT_TRUE(leitura);
    EXPECT_EQ(leitura->primeiro, r.a_ler(em(0), so_o_primeiro));
    EXPECT_EQ(leitura->quantos, 3u);
    EXPECT_FALSE(r.proxima_leitura(em(0), [](std::uint32_t) { return true; }, 3));
}

// The counts have to outlive the stop so that they can be read after playback ends: the starting
// frame and frame 1 make 2.
TEST(relogio_cine, em_curso_ate_parar_e_as_contas_ficam)
{
    reproducao r(4, 10, 0, em(0));
    EXPECT_TRUE(r.em_curso());
    r.avancar(em(100), [](std::uint32_t) { return true; });
    r.parar();
    EXPECT_FALSE(r.em_curso());
    EXPECT_EQ(r.exibidos(), 2u);
}

struct caso_lote {
    const char* nome;
    std::uint32_t primeiro;
    std::uint32_t maximo;
    std::uint32_t pronto;  // the one frame already read, or 99
    std::uint32_t esperado;
};

void PrintTo(const caso_lote& c, std::ostream* os) { *os << c.nome; }

class lote_a_ler : public testing::TestWithParam<caso_lote> {};

// One read brings the run of frames not ready from the one due, up to the
// last frame (a batch never wraps round) and the most one read may bring.
TEST_P(lote_a_ler, junta_os_quadros_seguintes_que_faltam)
{
    const caso_lote& c = GetParam();
    // Being const, the object shows that working out a batch does not move the clock.
    const reproducao r(10, 30, 0, em(0));
    EXPECT_EQ(r.lote_a_ler(c.primeiro, [&](std::uint32_t q) { return q == c.pronto; }, c.maximo), c.esperado);
}

// From frame 2 with frame 5 ready, the run is 2, 3, 4, hence 3. From frame 7 of 10 the run is 7,
// 8, 9, again 3 although 8 are allowed.
INSTANTIATE_TEST_SUITE_P(tabela, lote_a_ler,
                         testing::Values(caso_lote{"ate_o_maximo", 2, 4, 99, 4},
                                         caso_lote{"ate_um_pronto", 2, 8, 5, 3},
                                         caso_lote{"ate_o_ultimo_quadro", 7, 8, 99, 3},
                                         caso_lote{"o_ultimo_sozinho", 9, 8, 99, 1},
                                         caso_lote{"maximo_um", 2, 1, 99, 1}),
                         [](const auto& info) { return std::string(info.param.nome); });

// A 512 by 512 frame of 16 bits would fit 128 times in 64 MiB, so the limit of 8 applies. Frames
// of 16 MiB fit 4 times. A frame of 2 GiB is larger than the total but must still be read, so the
// result never drops to 0, and a size of 0 must not cause a division by zero.
TEST(quadros_por_leitura, oito_no_maximo_e_64_mib_no_total)
{
    EXPECT_EQ(quadros_por_leitura(512 * 512 * 2), 8u);
    EXPECT_EQ(quadros_por_leitura(0), 8u);
    EXPECT_EQ(quadros_por_leitura(16u << 20), 4u);
    EXPECT_EQ(quadros_por_leitura(48u << 20), 1u);
    EXPECT_EQ(quadros_por_leitura(1ull << 31), 1u);
}

// ---- a frame of a multi-frame file

// The frame on show is the one its pixels hold, and its renderer is theirs.
TEST(exame_em_exibicao, quadro_e_renderizador_vem_dos_pixels)
{
    // An object without pixels converts to false, which callers can test before asking for the
    // frame or its renderer.
    EXPECT_FALSE(exame_em_exibicao{});
    matriz_pixels m = teste::matriz_sintetica(12, 16, 1);
    m.quadros = 5;
    m.quadro = 3;
    const exame_em_exibicao exibido(std::make_shared<const pixels_normalizados>(m));
    ASSERT_TRUE(exibido);
    EXPECT_EQ(exibido.quadro(), 3u);
    EXPECT_EQ(exibido.renderizador_exame()->largura_fonte(), 16);
    EXPECT_EQ(exibido.renderizador_exame()->altura_fonte(), 12);
}

// The two matrices hold the same samples and differ only in frame count and index, so any
// difference in the output would come from those two fields. The copy is taken before um is moved
// away.
TEST(quadro_de_varios, renderiza_como_imagem_de_um_quadro)
{
    matriz_pixels um = teste::matriz_sintetica(48, 64, 1);
    matriz_pixels de_varios = um;
    de_varios.quadros = 7;
    de_varios.quadro = 5;
    const renderizador a(std::make_shared<const pixels_normalizados>(std::move(um)));
    const renderizador b(std::make_shared<const pixels_normalizados>(std::move(de_varios)));
    const pedido_render p{{10, 1.5, 1}, 96, 72};
    EXPECT_EQ(a.completa(p), b.completa(p));
}

} // namespace
} // namespace mirevo
