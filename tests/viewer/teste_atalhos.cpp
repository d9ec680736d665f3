// The keyboard chords: zoom steps, reset and quit, and Ctrl+Page Down /
// Ctrl+Page Up through the folder of the exam on show, past a broken file.

#include "apoio.h"
#include "listagem_pasta.h"
#include "navegacao_pasta.h"
#include "slider_continuo.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

QString paciente(const visualizador::mirevo& j)
{
    return j.ds ? QString::fromStdString(j.ds->valor("PatientName", "")) : QString();
}

} // namespace

class teste_atalhos : public QObject {
    Q_OBJECT

    QTemporaryDir pasta;
    // The folder's entries in the browser's order; the middle one is broken.
    std::vector<std::string> ordem;

    std::string caminho(std::size_t i) const
    {
        return apoio::em_bytes(pasta.path()) + "/" + ordem.at(i);
    }

    // Presses the chord and, when it starts a load, waits for its end.
    [[nodiscard]] bool pressionar(visualizador::mirevo& j, Qt::Key tecla, bool carrega)
    {
        QSignalSpy terminada(&j, &visualizador::mirevo::carga_terminada);
        QTest::keyClick(&j, tecla, Qt::ControlModifier);
        if (carrega)
            return terminada.wait(60000);
        QTest::qWait(100);
        return terminada.isEmpty();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(pasta.isValid());
        // Named first and written after, so that the broken file can be put
        // in the middle of an order only the file system knows.
        for (const char* nome : {"a.dcm", "b.DCM", "c.dcm"}) {
            QFile f(pasta.filePath(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QFile outro(pasta.filePath("leia-me.txt"));
        QVERIFY(outro.open(QIODevice::WriteOnly));
        ordem = mirevo::listar_exames(apoio::em_bytes(pasta.path()));
        QCOMPARE(ordem.size(), std::size_t(3));
        for (std::size_t i : {0, 2}) {
            auto o = apoio::cinza(200, 200);
            o.elementos.emplace_back("PatientName", "EXAME" + std::to_string(i));
            mirevo::testes::escrever_dicom(caminho(i), o);
        }
        QFile quebrado(QString::fromStdString(caminho(1)));
        QVERIFY(quebrado.open(QIODevice::WriteOnly));
        quebrado.write("isto não é um exame");
    }

    void vizinho_data()
    {
        QTest::addColumn<int>("atual");  // index in the order; -1: a file the listing lacks
        QTest::addColumn<int>("passo");
        QTest::addColumn<int>("esperado");  // -1: none
        QTest::newRow("proximo") << 0 << 1 << 1;
        QTest::newRow("anterior") << 2 << -1 << 1;
        QTest::newRow("depois_do_ultimo") << 2 << 1 << -1;
        QTest::newRow("antes_do_primeiro") << 0 << -1 << -1;
        QTest::newRow("fora_da_lista_para_frente") << -1 << 1 << 0;
        QTest::newRow("fora_da_lista_para_tras") << -1 << -1 << 2;
    }

    void vizinho()
    {
        QFETCH(int, atual);
        QFETCH(int, passo);
        QFETCH(int, esperado);
        const std::string de = atual < 0 ? apoio::em_bytes(pasta.filePath("leia-me.txt")) : caminho(atual);
        const auto resultado = visualizador::vizinho_na_pasta(de, passo);
        QCOMPARE(resultado.has_value(), esperado >= 0);
        if (resultado)
            QCOMPARE(*resultado, caminho(esperado));
    }

    // Relative paths stay relative, so they keep meaning what they meant.
    void vizinho_relativo()
    {
        QVERIFY(QDir::setCurrent(pasta.path()));
        QCOMPARE(visualizador::vizinho_na_pasta(ordem[0], 1), ordem[1]);
        QCOMPARE(visualizador::vizinho_na_pasta("./" + ordem[1], 1), "./" + ordem[2]);
    }

    void pasta_com_arquivo_quebrado()
    {
        apoio::dialogos_gravados dialogos;
        auto j = apoio::janela_pronta();
        QVERIFY(j);
        // Nothing to walk from before the first load.
        QVERIFY(pressionar(*j, Qt::Key_PageDown, false));
        QVERIFY(pressionar(*j, Qt::Key_PageUp, false));

        QVERIFY(apoio::carregar(*j, QFile::decodeName(QByteArray::fromStdString(caminho(0)))));
        QCOMPARE(paciente(*j), "EXAME0");
        const apoio::retrato primeiro = apoio::retrato::de(*j);

        QVERIFY(pressionar(*j, Qt::Key_PageDown, true));
        QCOMPARE(dialogos.erros, QStringList{"Erro|Erro: o arquivo não é um DICOM válido\nArquivo: "
                                             + QString::fromStdString(ordem[1])});
        QVERIFY(apoio::retrato::de(*j) == primeiro);
        QCOMPARE(j->caminho_exame, caminho(0));

        QVERIFY(pressionar(*j, Qt::Key_PageDown, true));
        QCOMPARE(paciente(*j), "EXAME2");
        QCOMPARE(j->caminho_exame, caminho(2));
        QVERIFY(pressionar(*j, Qt::Key_PageDown, false));
        QCOMPARE(dialogos.erros.size(), 1);

        QVERIFY(pressionar(*j, Qt::Key_PageUp, true));
        QCOMPARE(dialogos.erros.size(), 2);
        QCOMPARE(paciente(*j), "EXAME2");
        QVERIFY(pressionar(*j, Qt::Key_PageUp, true));
        QCOMPARE(paciente(*j), "EXAME0");
        QVERIFY(pressionar(*j, Qt::Key_PageUp, false));
        QCOMPARE(dialogos.erros.size(), 2);
    }

    void acordes_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("numerico");  // from the keypad
        QTest::addColumn<double>("zoom");    // after two wheel steps in (1.4)
        QTest::addColumn<bool>("reseta");    // the adjustments too
        QTest::newRow("ctrl_mais") << int(Qt::Key_Plus) << false << 1.6 << false;
        QTest::newRow("ctrl_mais_numerico") << int(Qt::Key_Plus) << true << 1.6 << false;
        QTest::newRow("ctrl_igual") << int(Qt::Key_Equal) << false << 1.6 << false;
        QTest::newRow("ctrl_menos") << int(Qt::Key_Minus) << false << 1.2 << false;
        QTest::newRow("ctrl_menos_numerico") << int(Qt::Key_Minus) << true << 1.2 << false;
        QTest::newRow("ctrl_zero") << int(Qt::Key_0) << false << 1.0 << true;
    }

    void acordes()
    {
        QFETCH(int, tecla);
        QFETCH(bool, numerico);
        QFETCH(double, zoom);
        QFETCH(bool, reseta);
        const Qt::KeyboardModifiers modificadores =
            Qt::ControlModifier | (numerico ? Qt::KeypadModifier : Qt::NoModifier);
        apoio::dialogos_gravados dialogos;
        auto j = apoio::janela_pronta();
        QVERIFY(j);

        // Before the first load they change nothing, like the wheel.
        j->slider_brilho->triggerAction(QAbstractSlider::SliderPageStepAdd);
        const apoio::retrato vazio = apoio::retrato::de(*j);
        QTest::keyClick(j.get(), Qt::Key(tecla), modificadores);
        QVERIFY(apoio::retrato::de(*j) == vazio);

        QVERIFY(apoio::carregar(*j, QFile::decodeName(QByteArray::fromStdString(caminho(0)))));
        apoio::rodar(*j, 120);
        apoio::rodar(*j, 120);
        j->slider_brilho->triggerAction(QAbstractSlider::SliderPageStepAdd);
        const double movido = j->vista().brilho();
        QVERIFY(movido != 0);
        QTest::keyClick(j.get(), Qt::Key(tecla), modificadores);
        QVERIFY(qFuzzyCompare(j->vista().zoom(), zoom));
        QVERIFY(qFuzzyCompare(j->slider_zoom->valor(), zoom));
        QCOMPARE(j->label_zoom_pct->text(), QString("Zoom: %1%").arg(int(zoom * 100 + 0.5)));
        QCOMPARE(j->vista().brilho(), reseta ? 0.0 : movido);
        QCOMPARE(j->slider_brilho->valor(), reseta ? 0.0 : movido);
        QString diferenca;
        QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));
        QVERIFY(dialogos.erros.isEmpty());
    }

    void ctrl_q_fecha()
    {
        for (bool com_exame : {false, true}) {
            auto j = apoio::janela_pronta();
            QVERIFY(j);
            if (com_exame)
                QVERIFY(apoio::carregar(*j, QFile::decodeName(QByteArray::fromStdString(caminho(0)))));
            QTest::keyClick(j.get(), Qt::Key_Q, Qt::ControlModifier);
            QVERIFY(!j->isVisible());
        }
    }
};

QTEST_MAIN(teste_atalhos)
#include "teste_atalhos.moc"
