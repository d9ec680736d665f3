// Loads in the background: the window answers while a read hangs, Esc
// abandons it, the newest load wins, and the browser hands its choice over
// to a load that goes on after it has closed.

#include "apoio.h"
#include "dicom_open_window.h"
#include "retencao.h"
#include "sonda_latencia.h"
#include "slider_continuo.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Beyond the load's own 20 s limit, so only a lost result runs it out.
constexpr int espera_leitura = 60000;

mirevo::testes::opcoes_fixture paciente(const std::string& nome)
{
    auto opcoes = apoio::cinza(200, 200, "0.5\\0.25");
    opcoes.elementos.emplace_back("PatientName", nome);
    return opcoes;
}

QString nome_carregado(const mirevo::visualizador::mirevo& j)
{
    return j.dados_exame() ? QString::fromStdString(j.dados_exame()->valor("PatientName", "")) : QString();
}

bool cursor_ocupado()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BusyCursor;
}

} // namespace

class teste_carga : public QObject {
    Q_OBJECT

private slots:
    // While the read hangs, the exam on show stays and the window answers
    // (the blocking load froze it up to its 20 s limit; the 1 s bound is
    // generous for a loaded machine, see teste_navegador's fifty clicks);
    // Esc ends the load, kills its reader and changes nothing.
    void esc_cancela_e_mantem_o_exame()
    {
        apoio_leitura::leitor_retido leitor;
        QVERIFY(leitor.valido());
        apoio::dialogos_gravados dialogos;
        QTemporaryDir pasta;
        auto j = apoio::janela_pronta(leitor.executavel());
        QVERIFY(j);
        QVERIFY(apoio::carregar(*j, apoio::escrever(pasta, "bom.dcm", paciente("BOM"))));
        apoio::rodar(*j, 120);
        apoio::achar<slider_continuo>(*j, "slider_brilho")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QVERIFY(dialogos.erros.isEmpty());
        QVERIFY(!cursor_ocupado());
        const apoio::retrato antes = apoio::retrato::de(*j);
        QSignalSpy terminadas(j.get(), &mirevo::visualizador::mirevo::carga_terminada);

        // Esc means nothing without a load.
        QTest::keyClick(j.get(), Qt::Key_Escape);
        QCOMPARE(terminadas.count(), 0);

        leitor.reter(true);
        const apoio_leitura::sonda_latencia sonda;
        j->carregar_exame_direto(apoio::em_bytes(apoio::escrever(pasta, "preso.dcm", paciente("PRESO"))));
        QVERIFY(j->carregando());
        QVERIFY(cursor_ocupado());
        QTRY_COMPARE_WITH_TIMEOUT(leitor.retidos().size(), 1, espera_leitura);
        QTest::qWait(500);
        QVERIFY2(sonda.maximo() < std::chrono::seconds(1),
                 qPrintable(QString("a janela ficou %1 ms sem responder").arg(sonda.maximo().count())));
        QVERIFY(apoio::retrato::de(*j) == antes);

        QTest::keyClick(j.get(), Qt::Key_Escape);
        QCOMPARE(terminadas.count(), 1);
        QVERIFY(!j->carregando());
        QVERIFY(!QApplication::overrideCursor());
        QTRY_VERIFY_WITH_TIMEOUT(apoio_leitura::encerrado(leitor.retidos().at(0)), espera_leitura);
        QTest::qWait(100);
        QCOMPARE(terminadas.count(), 1);
        QVERIFY(dialogos.erros.isEmpty());
        QCOMPARE(nome_carregado(*j), QString("BOM"));
        QVERIFY(apoio::retrato::de(*j) == antes);
    }

    // A load asked for while another hangs replaces it: the first reader is
    // killed, the cursor stays busy until the second ends, and only the
    // second reports.
    void carga_nova_vence_a_retida()
    {
        apoio_leitura::leitor_retido leitor;
        QVERIFY(leitor.valido());
        apoio::dialogos_gravados dialogos;
        QTemporaryDir pasta;
        auto j = apoio::janela_pronta(leitor.executavel());
        QVERIFY(j);
        QSignalSpy terminadas(j.get(), &mirevo::visualizador::mirevo::carga_terminada);

        leitor.reter(true);
        j->carregar_exame_direto(apoio::em_bytes(apoio::escrever(pasta, "preso.dcm", paciente("PRESO"))));
        QTRY_COMPARE_WITH_TIMEOUT(leitor.retidos().size(), 1, espera_leitura);
        leitor.reter(false);
        QVERIFY(apoio::carregar(*j, apoio::escrever(pasta, "livre.dcm", paciente("LIVRE"))));

        QCOMPARE(terminadas.count(), 1);
        QVERIFY(dialogos.erros.isEmpty());
        QCOMPARE(nome_carregado(*j), QString("LIVRE"));
        QVERIFY(!j->carregando());
        QVERIFY(!QApplication::overrideCursor());
        QTRY_VERIFY_WITH_TIMEOUT(apoio_leitura::encerrado(leitor.retidos().at(0)), espera_leitura);
    }

    // Closing the program in the middle of a load kills the reader and gives
    // the cursor back.
    void janela_destruida_durante_carga()
    {
        apoio_leitura::leitor_retido leitor;
        QVERIFY(leitor.valido());
        QTemporaryDir pasta;
        auto j = apoio::janela_pronta(leitor.executavel());
        QVERIFY(j);
        leitor.reter(true);
        j->carregar_exame_direto(apoio::em_bytes(apoio::escrever(pasta, "preso.dcm", paciente("PRESO"))));
        QTRY_COMPARE_WITH_TIMEOUT(leitor.retidos().size(), 1, espera_leitura);
        j.reset();
        QVERIFY(!QApplication::overrideCursor());
        QTRY_VERIFY_WITH_TIMEOUT(apoio_leitura::encerrado(leitor.retidos().at(0)), espera_leitura);
    }

    // An earlier load that finished while the event loop was busy, and so is
    // still queued when the next load is asked for, never goes on show. The
    // sleep lets the first read finish without the loop running; on a machine
    // too slow for that the first read is cancelled instead, and the test
    // still holds.
    void carga_atrasada_descartada()
    {
        apoio::dialogos_gravados dialogos;
        QTemporaryDir pasta;
        auto j = apoio::janela_pronta();
        QVERIFY(j);
        const QString primeiro = apoio::escrever(pasta, "primeiro.dcm", paciente("PRIMEIRO"));
        const QString segundo = apoio::escrever(pasta, "segundo.dcm", paciente("SEGUNDO"));
        QSignalSpy terminadas(j.get(), &mirevo::visualizador::mirevo::carga_terminada);

        j->carregar_exame_direto(apoio::em_bytes(primeiro));
        QTest::qSleep(2000);
        QVERIFY(apoio::carregar(*j, segundo));
        QCOMPARE(terminadas.count(), 1);
        QCOMPARE(nome_carregado(*j), QString("SEGUNDO"));
        QVERIFY(dialogos.erros.isEmpty());
    }

    // The browser closes as soon as the user confirms; the load goes on in
    // the main window, which shows the exam or, for a bad file, the error box
    // with the exam before it intact.
    void navegador_entrega_a_carga_data()
    {
        QTest::addColumn<bool>("valido");
        QTest::newRow("exame") << true;
        QTest::newRow("sem_pixels") << false;
    }

    void navegador_entrega_a_carga()
    {
        QFETCH(bool, valido);
        apoio::dialogos_gravados dialogos;
        QTemporaryDir anterior;
        QTemporaryDir pasta;
        dialogos.resposta_pasta = pasta.path();
        auto opcoes = paciente("ESCOLHIDO");
        opcoes.sem_pixels = !valido;
        apoio::escrever(pasta, "escolhido.dcm", opcoes);
        auto j = apoio::janela_pronta();
        QVERIFY(j);
        QVERIFY(apoio::carregar(*j, apoio::escrever(anterior, "anterior.dcm", paciente("ANTERIOR"))));
        const apoio::retrato antes = apoio::retrato::de(*j);

        QTest::mouseClick(apoio::achar<QPushButton>(*j, "btn_atalho_abrir"), Qt::LeftButton);
        QPointer<dicom_open_window> navegador = j->findChild<dicom_open_window*>();
        QVERIFY(navegador);
        auto* lista = navegador->findChild<QListWidget*>("lista_arquivos");
        QCOMPARE(lista->count(), 1);
        QSignalSpy preview(navegador.data(), &dicom_open_window::preview_concluido);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          lista->visualItemRect(lista->item(0)).center());
        QVERIFY(!preview.isEmpty() || preview.wait(espera_leitura));

        QSignalSpy terminadas(j.get(), &mirevo::visualizador::mirevo::carga_terminada);
        navegador->findChild<QPushButton*>("btn_confirmar")->click();
        QVERIFY(j->carregando());
        QTRY_VERIFY(navegador.isNull());
        QVERIFY(!terminadas.isEmpty() || terminadas.wait(espera_leitura));

        if (valido) {
            QVERIFY2(dialogos.erros.isEmpty(), qPrintable(dialogos.erros.join(';')));
            QCOMPARE(nome_carregado(*j), QString("ESCOLHIDO"));
        } else {
            QCOMPARE(dialogos.erros.size(), 1);
            QVERIFY2(dialogos.erros.at(0).startsWith("Erro|Erro: "), qPrintable(dialogos.erros.at(0)));
            QVERIFY(apoio::retrato::de(*j) == antes);
        }
    }
};

QTEST_MAIN(teste_carga)
#include "teste_carga.moc"
