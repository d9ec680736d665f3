// Stacks in the main window: a file of a series written in shuffled order
// opens with its stack ready to scroll, the keys and Ctrl+wheel step through
// it in position order, each image shown is the companion's render of that
// stack image, the view stays while the measurements go, and a slice that
// cannot be read is reported in the status line only.

#include "apoio.h"
#include "fixtures_serie.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>

#include <filesystem>

namespace {

constexpr int espera = 60000;
constexpr int total = 5;

void rodar_com_ctrl(mirevo::visualizador::mirevo& j, int delta_y)
{
    QWidget* alvo = apoio::achar<tela>(j, "canvas")->viewport();
    const QPointF ponto(100, 100);
    QWheelEvent evento(ponto, alvo->mapToGlobal(ponto), QPoint(), QPoint(0, delta_y), Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(alvo, &evento);
}

// The stack image `indice` of `arquivo`'s stack, as mirevo_render draws it
// on a canvas of the test window's size.
mirevo::imagem8 render_da_pilha(const QString& arquivo, int indice)
{
    const QString render = QString::fromStdString(
        (std::filesystem::path(mirevo::caminho_leitor_padrao()).parent_path() / "mirevo_render").string());
    const QString png = arquivo + QStringLiteral(".%1.png").arg(indice);
    QProcess p;
    p.start(render, {arquivo, "--pilha-indice", QString::number(indice), "--tela",
                     QStringLiteral("%1x%1").arg(apoio::lado_canvas), "--saida", png});
    if (!p.waitForFinished(espera) || p.exitCode() != 0) return {};
    const QImage imagem = QImage(png).convertToFormat(QImage::Format_RGB888);
    mirevo::imagem8 saida(imagem.width(), imagem.height(), 3);
    for (int y = 0; y < imagem.height(); ++y)
        std::copy_n(imagem.constScanLine(y), saida.passo(), saida.linha(y));
    return saida;
}

} // namespace

class teste_pilha : public QObject {
    Q_OBJECT

private:
    apoio::dialogos_gravados dialogos;
    QTemporaryDir pasta;
    std::vector<std::string> nomes;  // in stack order
    std::unique_ptr<mirevo::visualizador::mirevo> j;

    QString caminho(int indice) const { return pasta.filePath(QString::fromStdString(nomes[std::size_t(indice)])); }

    // The stack image asked for is on show once its read (if any) is over.
    bool esperar_imagem(int indice)
    {
        return QTest::qWaitFor(
            [&] { return j->imagem_pilha_exibida() == std::uint32_t(indice) && j->caminho_exame() == apoio::em_bytes(caminho(indice)); },
            espera);
    }

    // The file at stack place 2 opened, its stack ready.
    void abrir_no_meio()
    {
        j = apoio::janela_pronta();
        QVERIFY(j);
        j->activateWindow();
        QApplication::setActiveWindow(j.get());
        QVERIFY(apoio::carregar(*j, caminho(2)));
        QVERIFY(QTest::qWaitFor([&] { return j->em_pilha(); }, espera));
    }

private slots:
    void initTestCase()
    {
        nomes = mirevo::testes::escrever_serie(std::filesystem::path(pasta.path().toStdString()),
                                               mirevo::testes::fatias_axiais(total, 40, 40, "1.2.826.0.1.9.7", 2));
        // Another series' file and a file that is not DICOM, in the same folder.
        mirevo::testes::opcoes_fixture outra = apoio::cinza(40, 40);
        outra.elementos = {{"SeriesInstanceUID", "1.2.826.0.1.9.8"}};
        apoio::escrever(pasta, "OUTRA", outra);
        QFile leiame(pasta.filePath("LEIAME.txt"));
        QVERIFY(leiame.open(QIODevice::WriteOnly));
    }

    void init() { abrir_no_meio(); }
    void cleanup() { j.reset(); }

    void abre_no_lugar_do_arquivo()
    {
        QCOMPARE(j->arquivos_pilha().size(), std::size_t(total));
        QCOMPARE(j->imagem_pilha_exibida(), 2u);
        QVERIFY(apoio::achar<QWidget>(*j, "painel_quadros")->isVisible());
        QCOMPARE(apoio::achar<QLabel>(*j, "label_quadro")->text(), QStringLiteral("Imagem: 3 de 5"));
    }

    void teclas_e_roda_data()
    {
        QTest::addColumn<QString>("gesto");
        QTest::addColumn<int>("esperada");
        QTest::newRow("page_down") << "PgDn" << 3;
        QTest::newRow("page_down_para_no_fim") << "PgDn PgDn PgDn" << 4;
        QTest::newRow("page_up") << "PgUp" << 1;
        QTest::newRow("direita") << "Right" << 3;
        QTest::newRow("esquerda_para_no_inicio") << "Left Left Left" << 0;
        QTest::newRow("home") << "Home" << 0;
        QTest::newRow("end") << "End" << 4;
        QTest::newRow("ctrl_roda_para_baixo") << "CtrlWheelDown" << 3;
        QTest::newRow("ctrl_roda_para_cima") << "CtrlWheelUp" << 1;
    }

    void teclas_e_roda()
    {
        QFETCH(QString, gesto);
        QFETCH(int, esperada);
        const std::map<QString, Qt::Key> teclas{{"PgDn", Qt::Key_PageDown}, {"PgUp", Qt::Key_PageUp},
                                                {"Right", Qt::Key_Right},   {"Left", Qt::Key_Left},
                                                {"Home", Qt::Key_Home},     {"End", Qt::Key_End}};
        for (const QString& g : gesto.split(' ')) {
            if (g == "CtrlWheelDown") rodar_com_ctrl(*j, -120);
            else if (g == "CtrlWheelUp") rodar_com_ctrl(*j, 120);
            else QTest::keyClick(j.get(), teclas.at(g));
        }
        QVERIFY(esperar_imagem(esperada));
        QCOMPARE(apoio::achar<QLabel>(*j, "label_quadro")->text(), QStringLiteral("Imagem: %1 de 5").arg(esperada + 1));
    }

    // Each image the window shows is what the companion draws for that
    // stack image: the same pixels as a direct load of its file.
    void cada_imagem_e_a_do_companheiro()
    {
        QTest::keyClick(j.get(), Qt::Key_Home);
        for (int k = 0; k < total; ++k) {
            if (k > 0) QTest::keyClick(j.get(), Qt::Key_PageDown);
            QVERIFY(esperar_imagem(k));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QString diferenca;
            const auto esperada = render_da_pilha(caminho(2), k);
            QVERIFY(!esperada.dados.empty());
            QVERIFY2(QTest::qWaitFor([&] { return apoio::mostra_imagem(*j, esperada, diferenca); }, espera),
                     qPrintable(QStringLiteral("imagem %1: %2").arg(k).arg(diferenca)));
        }
    }

    // The zoom stays; the ruler drawn on the image before goes with it.
    void troca_mantem_a_vista_e_apaga_as_medidas()
    {
        apoio::rodar(*j, 120);
        const double zoom = j->vista().zoom();
        const auto medidas = [&] {
            const auto desenhos = j->ferramentas().desenhos();
            return std::count_if(desenhos.begin(), desenhos.end(), [](const auto& d) { return d != ::mirevo::desenho{}; });
        };
        apoio::arrastar(*j, Qt::RightButton, {100, 100}, {200, 150});
        QCOMPARE(medidas(), 1);
        QTest::keyClick(j.get(), Qt::Key_PageDown);
        QVERIFY(esperar_imagem(3));
        QCOMPARE(j->vista().zoom(), zoom);
        QCOMPARE(medidas(), 0);
        // The summary follows the file on show.
        QVERIFY(apoio::achar<QPlainTextEdit>(*j, "txt_metadados")->toPlainText().contains("Modalidade: CT"));
    }

    // The images around the one on show are read ahead into the cache.
    void le_adiante()
    {
        QVERIFY(QTest::qWaitFor([&] { return j->imagens_guardadas().quantidade() == std::size_t(total); }, espera));
        QVERIFY(!j->antecipando());
    }

    // A slice cut short: the status line says so, no box opens, the image
    // on show stays and the next ones are still reached.
    void fatia_danificada_vai_para_a_linha_de_estado()
    {
        j.reset();
        QFile f(caminho(3));
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QByteArray original = f.readAll();
        QVERIFY(f.resize(original.size() - 1000));
        f.close();
        abrir_no_meio();
        QTest::keyClick(j.get(), Qt::Key_PageDown);
        QVERIFY(QTest::qWaitFor([&] { return j->statusBar()->currentMessage().startsWith("Imagem 4 não pôde ser lida"); }, espera));
        QVERIFY2(j->statusBar()->currentMessage().contains("incompleto"), qPrintable(j->statusBar()->currentMessage()));
        QVERIFY(dialogos.erros.isEmpty());
        QCOMPARE(j->imagem_pilha_exibida(), 2u);
        QCOMPARE(apoio::achar<QLabel>(*j, "label_quadro")->text(), QStringLiteral("Imagem: 3 de 5"));
        QTest::keyClick(j.get(), Qt::Key_End);
        QVERIFY(esperar_imagem(4));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
};

QTEST_MAIN(teste_pilha)
#include "teste_pilha.moc"
