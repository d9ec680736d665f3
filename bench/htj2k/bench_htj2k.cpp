// HTJ2K decoders side by side on a 4096 x 4096 16-bit lossless frame, as
// the reader runs them: OpenJPEG's HTJ2K path (every core) and OpenJPH
// (one core). Before timing, both must give back exactly the samples the
// code stream was made from; the program stops otherwise. Then the same
// frame in many tiles, as the reader takes it (OpenJPH declines, OpenJPEG
// decodes or the reader refuses): the frame budget is 3 s.

#include "codificadores_externos.h"
#include "fixtures_dicom.h"
#include "htj2k.h"
#include "j2k.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <optional>

namespace {

constexpr int lado = 4096;

const mirevo::testes::quadro_cru& quadro()
{
    static const mirevo::testes::quadro_cru q = [] {
        mirevo::testes::quadro_cru r;
        r.linhas = r.colunas = lado;
        r.bits = 16;
        r.amostras = mirevo::testes::imagem_de_detector(lado, lado);
        return r;
    }();
    return q;
}

const std::vector<std::uint8_t>& fluxo()
{
    static const std::vector<std::uint8_t> f = mirevo::testes::codificar_htj2k(quadro(), {});
    return f;
}

mirevo::atributos_pixels atributos()
{
    mirevo::atributos_pixels g;
    g.linhas = g.colunas = lado;
    g.alocados = g.armazenados = 16;
    g.bit_alto = 15;
    g.tipo = mirevo::tipo_amostra::u16;
    g.fotometrica = "MONOCHROME2";
    return g;
}

std::vector<std::uint16_t> amostras(const mirevo::quadro_j2k& q)
{
    std::vector<std::uint16_t> saida(q.amostras.size() / 2);
    std::memcpy(saida.data(), q.amostras.data(), q.amostras.size());
    return saida;
}

std::vector<std::uint16_t> com_openjph(const std::vector<std::uint8_t>& f)
{
    const std::optional<mirevo::quadro_j2k> q = mirevo::decodificar_htj2k(f, atributos());
    return q ? amostras(*q) : std::vector<std::uint16_t>{};
}

std::vector<std::uint16_t> com_openjpeg(const std::vector<std::uint8_t>& f)
{
    return amostras(mirevo::decodificar_j2k(f, atributos()));
}

bool exato(const std::vector<std::uint16_t>& lido)
{
    const auto& original = quadro().amostras;
    if (lido.size() != original.size()) return false;
    for (std::size_t i = 0; i < lido.size(); ++i)
        if (lido[i] != original[i]) return false;
    return true;
}

// The same frame in tiles of `ladrilho` pixels a side.
const std::vector<std::uint8_t>& fluxo_em_ladrilhos(int ladrilho)
{
    static std::map<int, std::vector<std::uint8_t>> fluxos;
    auto& f = fluxos[ladrilho];
    if (f.empty()) {
        mirevo::testes::opcoes_htj2k o;
        o.ladrilho = ladrilho;
        f = mirevo::testes::codificar_htj2k(quadro(), o);
    }
    return f;
}

// As the reader does: OpenJPH for one tile, OpenJPEG otherwise; a refusal
// counts as done.
void como_o_leitor(const std::vector<std::uint8_t>& f)
{
    try {
        if (!mirevo::decodificar_htj2k(f, atributos())) benchmark::DoNotOptimize(com_openjpeg(f).data());
    } catch (const std::exception&) {
    }
}

void em_ladrilhos(benchmark::State& estado)
{
    const auto& f = fluxo_em_ladrilhos(int(estado.range(0)));
    estado.counters["ladrilhos"] = double(lado / estado.range(0)) * double(lado / estado.range(0));
    for (auto _ : estado) como_o_leitor(f);
}

void conferir_exatidao()
{
    if (!exato(com_openjph(fluxo())) || !exato(com_openjpeg(fluxo()))) {
        std::fprintf(stderr, "um decodificador não devolveu as amostras exatas\n");
        std::exit(1);
    }
    std::fprintf(stderr, "código de %zu bytes; os dois decodificadores devolvem as amostras exatas\n", fluxo().size());
}

void openjpeg_htj2k(benchmark::State& estado)
{
    for (auto _ : estado) benchmark::DoNotOptimize(com_openjpeg(fluxo()).data());
}

void openjph(benchmark::State& estado)
{
    for (auto _ : estado) benchmark::DoNotOptimize(com_openjph(fluxo()).data());
}

} // namespace

BENCHMARK(openjpeg_htj2k)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(openjph)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(7)->ReportAggregatesOnly();
// 1,024 tiles of 128 x 128, 4,096 of 64 x 64 and 16,384 of 32 x 32.
BENCHMARK(em_ladrilhos)->Arg(128)->Arg(64)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly();

int main(int argc, char** argv)
{
    conferir_exatidao();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
