// The reading tools' work on a large exam: turning, mirroring and inverting
// the 8-bit picture (each should cost what a brightness change costs), and
// a region's statistics over most of a 4096 x 4096 16-bit frame.

#include "roi_estatisticas.h"
#include "transformacao_imagem.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

namespace {

using namespace mirevo;

imagem8 imagem_sintetica(int lado, int canais)
{
    imagem8 img(lado, lado, canais);
    for (std::size_t i = 0; i < img.dados.size(); ++i) img.dados[i] = std::uint8_t(i * 7 + i / 4099);
    return img;
}

// args: side, channels, operation (0 a quarter turn, 1 half a turn, 2 left-right,
// 3 top-bottom, 4 a quarter turn then left-right, 5 inversion)
void imagem_transformada(benchmark::State& estado)
{
    const int lado = int(estado.range(0)), canais = int(estado.range(1)), operacao = int(estado.range(2));
    imagem8 img = imagem_sintetica(lado, canais);
    const transformacao transformacoes[] = {transformacao{}.girada(1), transformacao{}.girada(2),
                                            transformacao{}.espelhada_h(), transformacao{}.espelhada_v(),
                                            transformacao{}.girada(1).espelhada_h()};
    for (auto _ : estado) {
        if (operacao == 5) {
            inverter(img);
            benchmark::DoNotOptimize(img.dados.data());
        } else {
            benchmark::DoNotOptimize(transformar(img, transformacoes[operacao]));
        }
    }
}

BENCHMARK(imagem_transformada)
    ->ArgNames({"lado", "canais", "operacao"})
    ->ArgsProduct({{4096}, {1}, {0, 1, 2, 3, 4, 5}})
    ->ArgsProduct({{2048}, {3}, {0, 2, 5}})
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);

// args: side, shape (0 ellipse, 1 rectangle); the region spans 90% of each side.
void roi_medida(benchmark::State& estado)
{
    const int lado = int(estado.range(0));
    matriz_pixels m;
    m.linhas = m.colunas = std::uint32_t(lado);
    m.tipo = tipo_amostra::u16;
    m.dados.resize(m.total_amostras() * 2);
    for (std::size_t i = 0; i < m.total_amostras(); ++i) {
        const std::uint16_t v = std::uint16_t((i * 3 + i / 4096 * 5) % 4096);
        std::memcpy(&m.dados[i * 2], &v, 2);
    }
    conjunto_exame ds;
    ds.definir("RescaleSlope", "1");
    ds.definir("RescaleIntercept", "-1024");
    const regiao_interesse r{estado.range(1) == 0 ? forma_roi::elipse : forma_roi::retangulo, lado * 0.05,
                             lado * 0.05, lado * 0.9, lado * 0.9};
    for (auto _ : estado) benchmark::DoNotOptimize(medir_roi(m, ds, r));
}

BENCHMARK(roi_medida)
    ->ArgNames({"lado", "forma"})
    ->ArgsProduct({{512, 4096}, {0, 1}})
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);

} // namespace
