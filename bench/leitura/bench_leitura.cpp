// The price of isolation: reading a large uncompressed exam through the
// reader process and its pipe, against decoding it inside this process.

#include "cliente_leitor.h"
#include "decodificador.h"
#include "fixtures_dicom.h"
#include "normalizacao.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

const std::string& arquivo_grande()
{
    static const std::string caminho = [] {
        const auto destino = std::filesystem::temp_directory_path()
            / ("mirevo_bench_leitura_" + std::to_string(getpid()) + ".dcm");
        mirevo::testes::opcoes_fixture o;
        o.linhas = o.colunas = 4096;
        mirevo::testes::escrever_dicom(destino, o);
        std::atexit([] { std::filesystem::remove(arquivo_grande()); });
        return destino.string();
    }();
    return caminho;
}

void decodificacao_no_processo(benchmark::State& estado)
{
    for (auto _ : estado) {
        auto exame = mirevo::decodificar_arquivo(arquivo_grande());
        benchmark::DoNotOptimize(exame.pixels.dados.data());
    }
}

void leitura_isolada(benchmark::State& estado)
{
    const mirevo::cliente_leitor cliente(mirevo::limites_carga);
    for (auto _ : estado) {
        auto exame = cliente.ler(arquivo_grande());
        benchmark::DoNotOptimize(exame.pixels.dados.data());
    }
}

// Up to a ready pixel_original, as the viewer's load needs it.
void leitura_isolada_normalizada(benchmark::State& estado)
{
    const mirevo::cliente_leitor cliente(mirevo::limites_carga);
    for (auto _ : estado) {
        mirevo::pixels_normalizados pixels(cliente.ler(arquivo_grande()).pixels);
        benchmark::DoNotOptimize(pixels.maximo());
    }
}

} // namespace

BENCHMARK(decodificacao_no_processo)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly();
BENCHMARK(leitura_isolada)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly();
BENCHMARK(leitura_isolada_normalizada)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly();
