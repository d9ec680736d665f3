// A stack in the real window (offscreen): a series of single-image files
// written by the fixtures (512 x 512 16-bit, uncompressed, shuffled), one
// of them opened as the browser opens it. Per run it measures:
//   ms_serie        from the open to the stack ready to scroll (the load,
//                   then every header through the reader)
//   ms_antecipacao  from then until the read-ahead has the whole stack
//   scroll          Page Down every 2 ms from the first image to the last:
//                   images per second until the last one is painted, the
//                   key presses whose image was never painted (skipped),
//                   and the median from a press to the paint of its image
//   ms_travamento   the event loop's longest stall from the open until the
//                   read-ahead ends (the tests' latency probe)
//   mib_pico        the process' peak resident memory
// Prints one line per run, then the medians as one JSON line.
//
//   mirevo_bench_pilha [--fatias N] [--lado L] [--execucoes R] [--tela LxA]

#include "fixtures_serie.h"
#include "mirevo.h"
#include "sonda_latencia.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using relogio = std::chrono::steady_clock;

double ms(relogio::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool esperar(const std::function<bool()>& pronto, int limite_ms)
{
    QElapsedTimer t;
    t.start();
    while (!pronto()) {
        if (t.elapsed() > limite_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

double mediana(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double mib_pico()
{
    std::ifstream status("/proc/self/status");
    for (std::string linha; std::getline(status, linha);)
        if (linha.rfind("VmHWM:", 0) == 0) return std::stod(linha.substr(6)) / 1024;
    return 0;
}

// Stamps each paint of the canvas, with the stack image on show then.
class vigia_pintura : public QObject {
public:
    vigia_pintura(QWidget* alvo, const mirevo::visualizador::mirevo& janela) : janela_(janela)
    {
        alvo->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) pinturas.push_back({relogio::now(), janela_.imagem_pilha_exibida()});
        return false;
    }
    struct pintura {
        relogio::time_point quando;
        std::uint32_t imagem;
    };
    std::vector<pintura> pinturas;

private:
    const mirevo::visualizador::mirevo& janela_;
};

struct medidas_rolagem {
    double imagens_por_segundo = 0;
    int puladas = 0;
    double ms_tecla_a_imagem = 0;
};

// Page Down every 2 ms from the first image until the last is painted.
medidas_rolagem rolar(mirevo::visualizador::mirevo& janela, QWidget* viewport, std::uint32_t total)
{
    QTest::keyClick(&janela, Qt::Key_Home);
    esperar([&] { return janela.imagem_pilha_exibida() == 0; }, 10000);
    esperar([] { return false; }, 200);
    vigia_pintura vigia(viewport, janela);
    std::vector<std::pair<relogio::time_point, std::uint32_t>> teclas;  // when, and the image it asked for
    QTimer relogio_teclas;
    relogio_teclas.setTimerType(Qt::PreciseTimer);
    QObject::connect(&relogio_teclas, &QTimer::timeout, [&] {
        if (teclas.size() + 1 >= total) {
            relogio_teclas.stop();
            return;
        }
        teclas.emplace_back(relogio::now(), std::uint32_t(teclas.size() + 1));
        QTest::keyClick(&janela, Qt::Key_PageDown);
    });
    relogio_teclas.start(2);
    esperar([&] { return !vigia.pinturas.empty() && vigia.pinturas.back().imagem == total - 1; }, 60000);
    medidas_rolagem m;
    if (teclas.empty()) return m;
    const auto fim = vigia.pinturas.back().quando;
    m.imagens_por_segundo = (total - 1) / (ms(fim - teclas.front().first) / 1000);
    std::vector<double> latencias;
    for (const auto& [quando, imagem] : teclas) {
        const auto pintada = std::find_if(vigia.pinturas.begin(), vigia.pinturas.end(), [&](const auto& p) {
            return p.quando >= quando && p.imagem == imagem;
        });
        if (pintada == vigia.pinturas.end()) ++m.puladas;
        else latencias.push_back(ms(pintada->quando - quando));
    }
    m.ms_tecla_a_imagem = mediana(latencias);
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int fatias = 300, lado = 512, execucoes = 5, largura = 1000, altura = 800;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--fatias")) fatias = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--lado")) lado = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--execucoes")) execucoes = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--tela")) std::sscanf(argv[i + 1], "%dx%d", &largura, &altura);
    }
    QTemporaryDir pasta;
    const auto nomes = mirevo::testes::escrever_serie(pasta.path().toStdString(),
                                                      mirevo::testes::fatias_axiais(fatias, lado, lado, "1.2.826.0.1.99.1", 2));
    const std::string arquivo = (pasta.path() + "/").toStdString() + nomes[std::size_t(fatias / 2)];

    std::vector<double> serie, antecipacao, por_segundo, tecla, travamento;
    std::vector<int> puladas;
    for (int r = 0; r < execucoes; ++r) {
        mirevo::visualizador::mirevo janela;
        auto* canvas = janela.findChild<mirevo::visualizador::tela*>(QStringLiteral("canvas"));
        canvas->setFixedSize(largura, altura);
        janela.show();
        janela.activateWindow();
        QApplication::setActiveWindow(&janela);
        esperar([] { return false; }, 500);

        apoio_leitura::sonda_latencia sonda;
        const auto inicio = relogio::now();
        janela.carregar_exame_direto(arquivo, pasta.path().toStdString());
        if (!esperar([&] { return janela.em_pilha(); }, 120000)) {
            std::fprintf(stderr, "Erro: a pilha não ficou pronta\n");
            return 1;
        }
        const auto pronta = relogio::now();
        esperar([&] { return !janela.antecipando(); }, 120000);
        const auto lida = relogio::now();
        travamento.push_back(double(sonda.maximo().count()));
        serie.push_back(ms(pronta - inicio));
        antecipacao.push_back(ms(lida - pronta));
        const auto m = rolar(janela, canvas->viewport(), std::uint32_t(fatias));
        por_segundo.push_back(m.imagens_por_segundo);
        tecla.push_back(m.ms_tecla_a_imagem);
        puladas.push_back(m.puladas);
        std::printf("execução %d: serie %.0f ms, antecipação %.0f ms (%zu imagens guardadas), %.0f imagens/s, "
                    "%d puladas, tecla a imagem %.2f ms, travamento %.0f ms\n",
                    r + 1, serie.back(), antecipacao.back(), janela.imagens_guardadas().quantidade(),
                    por_segundo.back(), puladas.back(), tecla.back(), travamento.back());
        std::fflush(stdout);
    }
    std::vector<double> p(puladas.begin(), puladas.end());
    std::printf("{\"fatias\":%d,\"ms_serie\":%.0f,\"ms_antecipacao\":%.0f,\"imagens_por_segundo\":%.0f,"
                "\"puladas\":%.0f,\"ms_tecla_a_imagem\":%.2f,\"ms_travamento\":%.0f,\"mib_pico\":%.0f}\n",
                fatias, mediana(serie), mediana(antecipacao), mediana(por_segundo), mediana(p), mediana(tecla),
                mediana(travamento), mib_pico());
    return 0;
}
