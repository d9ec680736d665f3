// The render after a slider change, a turn, a mirror or an inversion, as the
// viewer does it on a 1000 x 800 canvas: new settings, then the visible part
// of the image item only.

#include "geometria.h"
#include "renderizador.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

using namespace mirevo;

constexpr int tela_largura = 1000;
constexpr int tela_altura = 800;

// 16-bit samples with texture everywhere, shared by all cases of one shape.
std::shared_ptr<const pixels_normalizados> pixels_sinteticos(int lado, int canais)
{
    static std::map<std::pair<int, int>, std::shared_ptr<const pixels_normalizados>> feitos;
    auto& px = feitos[{lado, canais}];
    if (px) return px;
    matriz_pixels m;
    m.linhas = m.colunas = std::uint32_t(lado);
    m.canais = std::uint32_t(canais);
    m.tipo = tipo_amostra::u16;
    m.dados.resize(m.total_amostras() * 2);
    for (std::size_t i = 0; i < m.total_amostras(); ++i) {
        const std::size_t x = i / canais % lado, y = i / canais / lado;
        const std::uint16_t v = std::uint16_t((x * 3 + y * 5 + ((x ^ y) & 255) * 7 + i % canais * 500) % 4096);
        std::memcpy(&m.dados[i * 2], &v, 2);
    }
    px = std::make_shared<const pixels_normalizados>(std::move(m));
    return px;
}

// One control moved back and forth between two positions.
using mudanca = void (*)(ajustes_exibicao&, bool);

// args: side, channels, zoom x 100, sharpness
void controle_alterado(benchmark::State& estado, mudanca mudar)
{
    const int lado = int(estado.range(0)), canais = int(estado.range(1));
    const double zoom = estado.range(2) / 100.0, nitidez = double(estado.range(3));
    renderizador r(pixels_sinteticos(lado, canais));
    // Square images: a quarter turn keeps the size.
    const auto g = calcular_geometria(tela_largura, tela_altura, lado, lado, zoom);
    // The view scrolled to the middle of the image item.
    const int l = std::min(g.largura, tela_largura), a = std::min(g.altura, tela_altura);
    const int x = (g.largura - l) / 2, y = (g.altura - a) / 2;
    const auto pedido = [&](bool par) {
        pedido_render p{{10, 1.2, nitidez}, g.largura, g.altura};
        mudar(p.ajustes, par);
        return p;
    };
    benchmark::DoNotOptimize(r.regiao(pedido(false), x, y, l, a));
    int passo = 0;
    for (auto _ : estado) benchmark::DoNotOptimize(r.regiao(pedido(++passo % 2), x, y, l, a));
    estado.SetLabel(std::to_string(l) + "x" + std::to_string(a) + " de " + std::to_string(g.largura) + "x"
                    + std::to_string(g.altura));
}

void casos(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"lado", "canais", "zoom_x100", "nitidez"});
    b->Args({512, 1, 100, 0});
    b->Args({4096, 1, 100, 0});
    b->Args({4096, 1, 100, 5});
    for (const int zoom : {200, 300, 500, 800}) b->Args({4096, 1, zoom, 0});
    for (const int zoom : {200, 400, 800}) b->Args({2048, 3, zoom, 0});
    for (const int zoom : {200, 800}) b->Args({512, 1, zoom, 0});
    b->Args({4096, 1, 200, 5});
    b->Args({2048, 3, 200, 5});
    b->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->MinTime(0.2);
}

// The turn, mirror and inversion on the shapes a brightness change is worst on.
void casos_orientacao(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"lado", "canais", "zoom_x100", "nitidez"});
    b->Args({512, 1, 100, 0});
    b->Args({4096, 1, 100, 0});
    b->Args({4096, 1, 100, 5});
    b->Args({4096, 1, 200, 0});
    b->Args({2048, 3, 200, 0});
    b->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->MinTime(0.2);
}

BENCHMARK_CAPTURE(controle_alterado, brilho, [](ajustes_exibicao& a, bool par) { a.brilho = par ? 11 : 10; })
    ->Apply(casos);
BENCHMARK_CAPTURE(controle_alterado, giro, [](ajustes_exibicao& a, bool par) {
    if (par) a.transformacao = a.transformacao.girada(1);
})->Apply(casos_orientacao);
BENCHMARK_CAPTURE(controle_alterado, espelho, [](ajustes_exibicao& a, bool par) {
    if (par) a.transformacao = a.transformacao.espelhada_h();
})->Apply(casos_orientacao);
BENCHMARK_CAPTURE(controle_alterado, inversao, [](ajustes_exibicao& a, bool par) { a.invertida = par; })
    ->Apply(casos_orientacao);

// A drag across the image: same settings, the view moves 100 pixels right
// each time, so most source blocks are already adjusted and sharpened.
void vista_arrastada(benchmark::State& estado)
{
    const int lado = int(estado.range(0)), canais = int(estado.range(1));
    renderizador r(pixels_sinteticos(lado, canais));
    const auto g = calcular_geometria(tela_largura, tela_altura, lado, lado, estado.range(2) / 100.0);
    const pedido_render pedido{{10, 1.2, double(estado.range(3))}, g.largura, g.altura};
    const int passos = (g.largura - tela_largura) / 100;
    int i = 0;
    for (auto _ : estado) {
        const int x = (i++ % passos) * 100;
        benchmark::DoNotOptimize(r.regiao(pedido, x, (g.altura - tela_altura) / 2, tela_largura, tela_altura));
    }
}

BENCHMARK(vista_arrastada)
    ->ArgNames({"lado", "canais", "zoom_x100", "nitidez"})
    ->Args({4096, 1, 400, 0})
    ->Args({4096, 1, 400, 5})
    ->Args({2048, 3, 400, 0})
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);

} // namespace
