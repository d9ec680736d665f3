// The longest stall of the main window's event loop while it opens an exam and
// paints it: the window as the user gets it, a probe posting a call every 5 ms
// and keeping its largest delay, one probe per load. Prints each load's stall,
// then one JSON line with the median and the worst.
//
//   mirevo_bench_abertura ARQUIVO [--cargas N] [--tela LxA]

#include "mirevo.h"
#include "sonda_latencia.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr long orcamento_ms = 100;

// Runs the event loop until `pronto` holds (checked every 10 ms) or `limite_ms` passed.
bool esperar(const std::function<bool()>& pronto, int limite_ms)
{
    QElapsedTimer relogio;
    relogio.start();
    while (!pronto()) {
        if (relogio.elapsed() > limite_ms) return false;
        QEventLoop laco;
        QTimer::singleShot(10, &laco, &QEventLoop::quit);
        laco.exec();
    }
    return true;
}

void girar(int ms)
{
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: mirevo_bench_abertura ARQUIVO [--cargas N] [--tela LxA]\n");
        return 2;
    }
    const std::string arquivo = argv[1];
    int cargas = 10, largura = 1000, altura = 800;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--cargas")) cargas = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--tela")) std::sscanf(argv[i + 1], "%dx%d", &largura, &altura);
    }

    mirevo::visualizador::mirevo janela;
    janela.findChild<mirevo::visualizador::tela*>(QStringLiteral("canvas"))->setFixedSize(largura, altura);
    janela.show();
    girar(500);

    std::vector<long> atrasos;
    for (int i = 0; i < cargas; ++i) {
        bool terminou = false;
        const auto ligacao = QObject::connect(&janela, &mirevo::visualizador::mirevo::carga_terminada, [&] { terminou = true; });
        apoio_leitura::sonda_latencia sonda;
        janela.carregar_exame_direto(arquivo);
        const bool ok = esperar([&] { return terminou; }, 60000)
            // The picture is on show once the busy cursor is gone; then a
            // while more, for any paint still queued.
            && esperar([] { return QApplication::overrideCursor() == nullptr; }, 60000);
        girar(1000);
        QObject::disconnect(ligacao);
        if (!ok || !janela.pixel_original()) {
            std::fprintf(stderr, "Erro: a carga %d não terminou\n", i + 1);
            return 1;
        }
        atrasos.push_back(long(sonda.maximo().count()));
        std::printf("carga %d: %ld ms\n", i + 1, atrasos.back());
        std::fflush(stdout);
    }
    std::vector<long> ordenados = atrasos;
    std::sort(ordenados.begin(), ordenados.end());
    const long mediana = ordenados[ordenados.size() / 2];
    const long pior = ordenados.back();
    const long acima = long(std::count_if(atrasos.begin(), atrasos.end(), [](long a) { return a > orcamento_ms; }));
    std::printf("{\"cargas\":%d,\"ms_mediana\":%ld,\"ms_pior\":%ld,\"acima_de_%ld_ms\":%ld}\n", cargas, mediana,
                pior, orcamento_ms, acima);
    return 0;
}
