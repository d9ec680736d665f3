// The price of isolation and the load budgets: reading uncompressed 16-bit
// exams through the reader process, against decoding inside this process;
// and a lossless 4096 x 4096 image loaded uncompressed, as JPEG 2000 and as
// HTJ2K; and an exam CD's DICOMDIR listed.
//
// Every isolated read is timed from the request to the spare reader, which
// was started and given time to load its engine beforehand (as it has
// between a user's clicks), up to what the viewer needs: the normalised
// pixels for a load, the 250 x 250 thumbnail for a preview. The next spare,
// which the client starts in the background as the read ends, starts while
// the normalisation or thumbnail is still being timed.

#include "cliente_leitor.h"
#include "decodificador.h"
#include "fixtures_dicom.h"
#include "fixtures_dicomdir.h"
#include "normalizacao.h"
#include "miniatura.h"
#include "renderizador.h"
#include "vista.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

// The fixture `opcoes()` makes, under the name `nome`: written once and
// removed at exit.
const std::string& arquivo_fixture(const std::string& nome,
                                   const std::function<mirevo::testes::opcoes_fixture()>& opcoes)
{
    static std::map<std::string, std::string> caminhos;
    auto& caminho = caminhos[nome];
    if (caminho.empty()) {
        const auto destino = std::filesystem::temp_directory_path()
            / ("mirevo_bench_leitura_" + std::to_string(getpid()) + "_" + nome + ".dcm");
        mirevo::testes::escrever_dicom(destino, opcoes());
        if (caminhos.size() == 1)
            std::atexit([] {
                for (const auto& par : caminhos) std::filesystem::remove(par.second);
            });
        caminho = destino.string();
    }
    return caminho;
}

// The uncompressed 16-bit fixture of lado x lado pixels and `quadros` frames.
const std::string& arquivo(int lado, int quadros = 1)
{
    return arquivo_fixture(std::to_string(lado) + "_" + std::to_string(quadros), [=] {
        mirevo::testes::opcoes_fixture o;
        o.linhas = o.colunas = lado;
        o.quadros = quadros;
        return o;
    });
}

// One 4096 x 4096 16-bit detector-like image in each syntax of
// carga_codificada.
const char* const sintaxes_codificadas[] = {mirevo::testes::sintaxe::explicita_le,
                                            mirevo::testes::sintaxe::j2k_lossless,
                                            mirevo::testes::sintaxe::htj2k_sem_perda};

const std::string& arquivo_codificado(int indice)
{
    return arquivo_fixture("codificado_" + std::to_string(indice), [=] {
        mirevo::testes::opcoes_fixture o;
        o.linhas = o.colunas = 4096;
        o.sintaxe = sintaxes_codificadas[indice];
        o.amostras = mirevo::testes::imagem_de_detector(o.linhas, o.colunas);
        return o;
    });
}

void esperar_reserva(benchmark::State& estado, const mirevo::cliente_leitor& cliente)
{
    estado.PauseTiming();
    cliente.preparar();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    estado.ResumeTiming();
}

void decodificacao_no_processo(benchmark::State& estado)
{
    const auto& caminho = arquivo(int(estado.range(0)));
    for (auto _ : estado) {
        auto exame = mirevo::decodificar_arquivo(caminho);
        benchmark::DoNotOptimize(exame.pixels.dados.size());
    }
}

// Up to a ready pixel_original, as the viewer's load needs it.
void carga_isolada(benchmark::State& estado)
{
    const auto& caminho = arquivo(int(estado.range(0)));
    const mirevo::cliente_leitor cliente(mirevo::limites_carga);
    for (auto _ : estado) {
        esperar_reserva(estado, cliente);
        mirevo::pixels_normalizados pixels(cliente.ler(caminho).pixels);
        benchmark::DoNotOptimize(pixels.maximo());
    }
}

// Without a spare: the reader started for the request, as before. Making
// and dropping the client (and the spare it starts when the read is over)
// stay out of the time.
// The same image in each syntax, up to a ready pixel_original.
void carga_codificada(benchmark::State& estado)
{
    const auto indice = int(estado.range(0));
    const auto& caminho = arquivo_codificado(indice);
    estado.SetLabel(sintaxes_codificadas[indice]);
    const mirevo::cliente_leitor cliente(mirevo::limites_carga);
    for (auto _ : estado) {
        esperar_reserva(estado, cliente);
        mirevo::pixels_normalizados pixels(cliente.ler(caminho).pixels);
        benchmark::DoNotOptimize(pixels.maximo());
    }
}

void carga_isolada_sem_reserva(benchmark::State& estado)
{
    const auto& caminho = arquivo(int(estado.range(0)));
    for (auto _ : estado) {
        estado.PauseTiming();
        auto cliente = std::make_unique<const mirevo::cliente_leitor>(mirevo::limites_carga);
        estado.ResumeTiming();
        mirevo::pixels_normalizados pixels(cliente->ler(caminho).pixels);
        benchmark::DoNotOptimize(pixels.maximo());
        estado.PauseTiming();
        cliente.reset();
        estado.ResumeTiming();
    }
}

void preview_isolado(benchmark::State& estado)
{
    const auto& caminho = arquivo(int(estado.range(0)));
    const mirevo::cliente_leitor cliente(mirevo::limites_preview);
    for (auto _ : estado) {
        esperar_reserva(estado, cliente);
        const mirevo::pixels_normalizados pixels(cliente.ler(caminho).pixels);
        benchmark::DoNotOptimize(mirevo::miniatura(pixels, 250).dados.data());
    }
}

// A frame change in the viewer: frame k of a 16-frame file read with the
// spare ready, normalised and rendered whole at zoom 1 in a 1000 x 800
// canvas, from nothing cached. Frames far into the file cost no more.
void troca_de_quadro(benchmark::State& estado)
{
    const int quadros = 16;
    const auto& caminho = arquivo(int(estado.range(0)), quadros);
    const mirevo::cliente_leitor cliente(mirevo::limites_carga);
    std::uint32_t quadro = 1;
    for (auto _ : estado) {
        esperar_reserva(estado, cliente);
        const auto pixels = std::make_shared<const mirevo::pixels_normalizados>(cliente.ler(caminho, quadro).pixels);
        const mirevo::renderizador r(pixels);
        const mirevo::vista inicial;
        const auto g = inicial.enquadrar(1000, 800, r.largura_fonte(), r.altura_fonte());
        benchmark::DoNotOptimize(r.completa(inicial.pedido(g)).dados.data());
        quadro = (quadro + 5) % quadros;
    }
}

// An exam CD's tree: the DICOMDIR of `pacientes` patients, each with a
// study, a series and 10 images (13 records), listed through the reader
// process and decoded in the viewer, as the browser asks for it. The walk
// must stay linear in the records.
void arvore_cd(benchmark::State& estado)
{
    const auto caminho = std::filesystem::temp_directory_path()
        / ("mirevo_bench_dicomdir_" + std::to_string(getpid()) + "_" + std::to_string(estado.range(0)));
    mirevo::testes::escrever_dicomdir(caminho, mirevo::testes::plano_ligado(std::size_t(estado.range(0)), 10));
    const mirevo::cliente_leitor cliente(mirevo::limites_carga);
    for (auto _ : estado) {
        esperar_reserva(estado, cliente);
        benchmark::DoNotOptimize(mirevo::dicomdir_de(cliente.ler(caminho.string(), mirevo::quadro_dicomdir)).registros.size());
    }
    std::filesystem::remove(caminho);
}

} // namespace

BENCHMARK(troca_de_quadro)->Arg(512)->Iterations(5)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly();
BENCHMARK(decodificacao_no_processo)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly();
BENCHMARK(carga_isolada)->Arg(512)->Arg(4096)->Iterations(5)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly();
BENCHMARK(carga_codificada)->DenseRange(0, 2)->Iterations(3)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(carga_isolada_sem_reserva)->Arg(512)->Arg(4096)->Iterations(5)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly();
BENCHMARK(preview_isolado)->Arg(512)->Iterations(5)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly();
// 500 and 3,850 patients: 6,500 and 50,050 records.
BENCHMARK(arvore_cd)->Arg(500)->Arg(3850)->Iterations(3)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
