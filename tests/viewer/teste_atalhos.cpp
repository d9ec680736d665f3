// The keyboard chords: zoom steps, reset and quit, and Ctrl+Page Down /
// Ctrl+Page Up through the list the exam on show came from (a folder's
// ".dcm" entries, an exam CD's DICOMDIR, a search's finds), past a broken
// file.

#include "apoio.h"
#include "dicom_open_window.h"
#include "caminho.h"
#include "fixtures_cd.h"
#include "listagem_pasta.h"
#include "navegacao_pasta.h"
#include "slider_continuo.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <string_view>

namespace {

// Empty both without an exam and for an exam that lacks the tag, so comparing with an expected
// name fails in either case.
QString paciente(const mirevo::visualizador::mirevo& j)
{
    return j.dados_exame() ? QString::fromStdString(j.dados_exame()->valor("PatientName", "")) : QString();
}

// The list tests store each file's relative path in this tag, which makes the exam on show name
// its own place in the list.
QString comentario(const mirevo::visualizador::mirevo& j)
{
    return j.dados_exame() ? QString::fromStdString(j.dados_exame()->valor("ImageComments", "")) : QString();
}

} // namespace

class teste_atalhos : public QObject {
    Q_OBJECT

    QTemporaryDir pasta;
    // The folder's entries in the browser's order; the middle one is broken.
    std::vector<std::string> ordem;

    // Joined as bytes, the form the listing and the loads use. The at() throws if initTestCase has
    // not filled the order.
    std::string caminho(std::size_t i) const
    {
        return apoio::em_bytes(pasta.path()) + "/" + ordem.at(i);
    }

    // Presses the chord and, when it starts a load, waits for its end.
    [[nodiscard]] bool pressionar(mirevo::visualizador::mirevo& j, Qt::Key tecla, bool carrega)
    {
        // Created before the key press, so that a load ending during the press itself is counted
        // too.
        QSignalSpy terminada(&j, &mirevo::visualizador::mirevo::carga_terminada);
        QTest::keyClick(&j, tecla, Qt::ControlModifier);
        // False means the load did not end in time. A load that ends in an error also counts as
        // ended, so callers check the error list themselves.
        if (carrega)
            return terminada.wait(60000);
        // With no load expected, the event loop runs for a moment, and any load that ended in it
        // makes the result false.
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
        // Not an exam by its name: the listing must leave it out, which the size of 3 checks,
        // while "b.DCM" must stay in despite its capitals.
        QFile outro(pasta.filePath("leia-me.txt"));
        QVERIFY(outro.open(QIODevice::WriteOnly));
        ordem = mirevo::listar_exames(apoio::em_bytes(pasta.path()));
        QCOMPARE(ordem.size(), std::size_t(3));
        // The patient's name carries the position in the listing, EXAME0 and EXAME2, whichever
        // file the order put there.
        for (std::size_t i : {0, 2}) {
            auto o = apoio::cinza(200, 200);
            o.elementos.emplace_back("PatientName", "EXAME" + std::to_string(i));
            mirevo::testes::escrever_dicom(caminho(i), o);
        }
        // Position 1 has a neighbour on each side, so walking either way has to get past it.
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
        // From a file outside the list, a step forward enters at the first entry and a step back
        // at the last.
        QTest::newRow("fora_da_lista_para_frente") << -1 << 1 << 0;
        QTest::newRow("fora_da_lista_para_tras") << -1 << -1 << 2;
    }

    void vizinho()
    {
        QFETCH(int, atual);
        QFETCH(int, passo);
        QFETCH(int, esperado);
        // The text file stands for index -1, since it lies in the folder but not in the listing.
        const std::string de = atual < 0 ? "leia-me.txt" : ordem.at(atual);
        const auto resultado = mirevo::visualizador::vizinho_na_lista(ordem, de, passo);
        QCOMPARE(resultado.has_value(), esperado >= 0);
        if (resultado)
            QCOMPARE(*resultado, ordem.at(esperado));
        // An empty list has no neighbour to give, whatever the file and the direction.
        QVERIFY(!mirevo::visualizador::vizinho_na_lista({}, de, passo));
    }

    // A file is an entry of the browser's folder it came from, or else of
    // its own folder; joined again it is the same path, so relative paths
    // stay relative.
    void lugar_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("navegador");  // "-": opened some other way
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("relativo");
        QTest::newRow("absoluto") << "/exames/a.dcm" << "-" << "/exames/" << "a.dcm";
        QTest::newRow("na_raiz") << "/a.dcm" << "-" << "/" << "a.dcm";
        QTest::newRow("relativo") << "a.dcm" << "-" << "" << "a.dcm";
        QTest::newRow("relativo_com_ponto") << "./b.DCM" << "-" << "./" << "b.DCM";
        // With the browser's folder known, the relative part may run through several folders;
        // without it, only the last name is split off.
        QTest::newRow("cd") << "/cd/DICOM/ST0/IM1" << "/cd" << "/cd" << "DICOM/ST0/IM1";
        QTest::newRow("cd_com_barra") << "/cd/DICOM/IM1" << "/cd/" << "/cd/" << "DICOM/IM1";
        // An empty folder is the working folder of a browser, which is different from "-", where
        // there was no browser at all.
        QTest::newRow("pasta_de_trabalho") << "serie/IM1" << "" << "" << "serie/IM1";
        QTest::newRow("outra_pasta") << "/outra/IM1" << "/cd" << "/outra/" << "IM1";
        // "/cd" begins the text "/cdx/IM1" but is not a folder above it, so the match has to end
        // at a separator and the file's own folder is used.
        QTest::newRow("so_o_comeco_do_nome") << "/cdx/IM1" << "/cd" << "/cdx/" << "IM1";
    }

    void lugar()
    {
        QFETCH(QString, caminho);
        QFETCH(QString, navegador);
        QFETCH(QString, pasta);
        QFETCH(QString, relativo);
        const auto obtido = mirevo::visualizador::lugar_de(
            caminho.toStdString(),
            navegador == "-" ? std::nullopt : std::optional<std::string>(navegador.toStdString()));
        QCOMPARE(QString::fromStdString(obtido.pasta), pasta);
        QCOMPARE(QString::fromStdString(obtido.relativo), relativo);
        // The join must add a slash after "/cd", none after "/cd/" and none after an empty folder,
        // or the path would change.
        QCOMPARE(mirevo::juntar_caminho(obtido.pasta, obtido.relativo), caminho.toStdString());
    }

    // Walked from a relative path, the exams keep the form the first came in.
    void caminho_relativo_continua_relativo()
    {
        apoio::dialogos_gravados dialogos;
        // The working folder belongs to the whole process, so it is put back at the end for the
        // tests that follow.
        const QString antes = QDir::currentPath();
        QVERIFY(QDir::setCurrent(pasta.path()));
        auto j = apoio::janela_pronta();
        QVERIFY(j);
        QVERIFY(apoio::carregar(*j, QString::fromStdString("./" + ordem[0])));
        // The first press lands on the broken file and the second goes past it, so two presses
        // lead from entry 0 to entry 2.
        QVERIFY(pressionar(*j, Qt::Key_PageDown, true));
        QVERIFY(pressionar(*j, Qt::Key_PageDown, true));
        QCOMPARE(j->caminho_exame(), "./" + ordem[2]);
        QVERIFY(QDir::setCurrent(antes));
    }

    // The walk goes 0, 1 (error), 2, then back 1 (error), 0. A failed load leaves the exam on show
    // but still moves the position in the list.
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
        // The box names the file without its folder, and it is recorded as title and text joined
        // by "|".
        QCOMPARE(dialogos.erros, QStringList{"Erro|Erro: o arquivo não é um DICOM válido\nArquivo: "
                                             + QString::fromStdString(ordem[1])});
        QVERIFY(apoio::retrato::de(*j) == primeiro);
        QCOMPARE(j->caminho_exame(), caminho(0));

        // This step counts from the broken entry, not from the exam on show; counted from entry 0
        // it would hit the broken file again and never reach entry 2.
        QVERIFY(pressionar(*j, Qt::Key_PageDown, true));
        QCOMPARE(paciente(*j), "EXAME2");
        QCOMPARE(j->caminho_exame(), caminho(2));
        // The list does not wrap around: past the last entry no load starts and no new error is
        // reported.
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

    // From an exam CD or a folder without ".dcm" names, the chords follow
    // the browser's list: the DICOMDIR's images in its order, or the files
    // its search finds; a file opened on its own follows its folder's search.
    void lista_sem_extensao_data()
    {
        QTest::addColumn<QString>("origem");
        QTest::newRow("cd_pelo_navegador") << "cd";
        QTest::newRow("varredura_pelo_navegador") << "varredura";
        QTest::newRow("arquivo_sozinho") << "sozinho";
    }
    void lista_sem_extensao()
    {
        QFETCH(QString, origem);
        apoio::dialogos_gravados dialogos;
        QTemporaryDir raiz;
        // Hides the class's own folder inside this test; each row builds its files in a fresh one.
        const std::string pasta = apoio::em_bytes(raiz.path());
        // Each image carries its own relative path as its comment.
        const auto imagem = [](const std::string& relativo) {
            auto o = apoio::cinza(32, 32);
            o.elementos.emplace_back("ImageComments", relativo);
            return o;
        };
        std::vector<std::string> lista;
        if (origem == "cd") {
            // One series, recorded out of its instance numbers' order.
            const std::vector<std::string> gravadas{"DICOM/ST000000/IM000003", "DICOM/ST000000/IM000001",
                                                    "DICOM/ST000001/IM000002"};
            std::vector<mirevo::testes::opcoes_fixture> imagens;
            for (const std::string& relativo : gravadas) {
                imagens.push_back(imagem(relativo));
                // The shared patient, study and series values make one series of the three images.
                // The instance number is the last digit of the name, so "IM000003" gets "3".
                imagens.back().elementos.insert(imagens.back().elementos.end(),
                                                {{"PatientName", "CD"}, {"PatientID", "CD1"},
                                                 {"StudyInstanceUID", "1.2.3.1"},
                                                 {"SeriesInstanceUID", "1.2.3.2"},
                                                 {"InstanceNumber", relativo.substr(relativo.size() - 1)}});
            }
            mirevo::testes::escrever_cd(pasta, gravadas, imagens);
            // Instance order 1, 2, 3. It differs from the recorded order (3, 1, 2) and from the
            // order by folder (1, 3, 2), so neither of those can pass for it.
            lista = {gravadas[1], gravadas[2], gravadas[0]};
        } else {
            const bool sub = origem == "varredura";
            if (sub) QVERIFY(QDir(raiz.path()).mkpath("serie/a"));
            for (const char* nome : {"IMG1", "IMG2", "IMG3", "serie/IMG4", "serie/a/IMG5"}) {
                // Only the search row has subfolders; for the file opened on its own, the names
                // inside them are skipped.
                if (!sub && std::string_view(nome).find('/') != std::string_view::npos) continue;
                mirevo::testes::escrever_dicom(pasta + "/" + nome, imagem(nome));
            }
            // A file without an exam in it; it is absent from the expected list, so the search
            // must not offer it.
            QFile texto(raiz.filePath("leia-me.txt"));
            QVERIFY(texto.open(QIODevice::WriteOnly));
            // By folder, in natural order.
            lista = {"IMG1", "IMG2", "IMG3"};
            if (sub) lista.insert(lista.end(), {"serie/IMG4", "serie/a/IMG5"});
        }

        auto j = apoio::janela_pronta();
        QVERIFY(j);
        if (origem == "sozinho") {
            const QString primeiro = QFile::decodeName(QByteArray::fromStdString(pasta + "/" + lista[0]));
            QVERIFY(apoio::carregar(*j, primeiro));
        } else {
            j->abrir_navegador(pasta);
            // Turns null when the browser is deleted, which the wait after confirming relies on.
            QPointer<dicom_open_window> navegador = j->findChild<dicom_open_window*>();
            QVERIFY(navegador);
            // Waits for the whole list before choosing, so that the walk can be compared with all
            // of it.
            QTRY_VERIFY_WITH_TIMEOUT(navegador->lista_completa(), 60000);
            QSignalSpy terminada(j.get(), &mirevo::visualizador::mirevo::carga_terminada);
            navegador->mostrar_preview(lista[0]);
            navegador->confirmar();
            QVERIFY(terminada.wait(60000));
            // The chords belong to the window the browser hands the input back to.
            QTRY_VERIFY(navegador.isNull());
            j->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(j.get()));
        }
        QCOMPARE(comentario(*j).toStdString(), lista[0]);

        // Checks both the exam's content and the path, so the right file under a path of another
        // form would still fail.
        for (std::size_t i = 1; i < lista.size(); ++i) {
            QVERIFY(pressionar(*j, Qt::Key_PageDown, true));
            QCOMPARE(comentario(*j).toStdString(), lista[i]);
            QCOMPARE(j->caminho_exame(), pasta + "/" + lista[i]);
        }
        QVERIFY(pressionar(*j, Qt::Key_PageDown, false));
        QVERIFY(pressionar(*j, Qt::Key_PageUp, true));
        // One step back from the end shows the last entry but one, "DICOM/ST000001/IM000002" in
        // the CD row.
        QCOMPARE(comentario(*j).toStdString(), lista[lista.size() - 2]);
        QVERIFY2(dialogos.erros.isEmpty(), qPrintable(dialogos.erros.join(';')));
    }

    void acordes_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("numerico");  // from the keypad
        QTest::addColumn<double>("zoom");    // after two wheel steps in (1.4)
        QTest::addColumn<bool>("reseta");    // the adjustments too
        QTest::newRow("ctrl_mais") << int(Qt::Key_Plus) << false << 1.6 << false;
        QTest::newRow("ctrl_mais_numerico") << int(Qt::Key_Plus) << true << 1.6 << false;
        // Plus shares its key with "=" on many layouts, so the chord without Shift has to zoom in
        // as well.
        QTest::newRow("ctrl_igual") << int(Qt::Key_Equal) << false << 1.6 << false;
        QTest::newRow("ctrl_menos") << int(Qt::Key_Minus) << false << 1.2 << false;
        QTest::newRow("ctrl_menos_numerico") << int(Qt::Key_Minus) << true << 1.2 << false;
        // Reset goes to 1.0 and not one step down from 1.4, and it is the one chord here that also
        // clears the brightness.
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
        apoio::achar<slider_continuo>(*j, "slider_brilho")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // Taken after the slider action, so whatever that left behind is part of what the chord
        // must not change.
        const apoio::retrato vazio = apoio::retrato::de(*j);
        QTest::keyClick(j.get(), Qt::Key(tecla), modificadores);
        QVERIFY(apoio::retrato::de(*j) == vazio);

        QVERIFY(apoio::carregar(*j, QFile::decodeName(QByteArray::fromStdString(caminho(0)))));
        // Each turn of 120 is one wheel step of 0.2, so two of them bring the zoom from 1.0 to
        // 1.4, the start the table counts from.
        apoio::rodar(*j, 120);
        apoio::rodar(*j, 120);
        apoio::achar<slider_continuo>(*j, "slider_brilho")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        const double movido = j->vista().brilho();
        // With a brightness of zero, the later check could not tell a reset from a chord that left
        // it alone.
        QVERIFY(movido != 0);
        QTest::keyClick(j.get(), Qt::Key(tecla), modificadores);
        // Compared with a tolerance, since adding steps of 0.2 in binary floating point need not
        // give exactly 1.6.
        QVERIFY(qFuzzyCompare(j->vista().zoom(), zoom));
        QVERIFY(qFuzzyCompare(apoio::achar<slider_continuo>(*j, "slider_zoom")->valor(), zoom));
        // Adding 0.5 before the cut to int rounds to the nearest percent, so 1.6 reads "Zoom:
        // 160%" even if the product falls just short of 160.
        QCOMPARE(apoio::achar<QLabel>(*j, "label_zoom_pct")->text(), QString("Zoom: %1%").arg(int(zoom * 100 + 0.5)));
        QCOMPARE(j->vista().brilho(), reseta ? 0.0 : movido);
        QCOMPARE(apoio::achar<slider_continuo>(*j, "slider_brilho")->valor(), reseta ? 0.0 : movido);
        QString diferenca;
        // The numbers could agree while the picture is stale, so the canvas is compared with a
        // full render too.
        QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));
        QVERIFY(dialogos.erros.isEmpty());
    }

    void ctrl_q_fecha()
    {
        // A fresh window for each case, because the chord closes it; quitting must work before any
        // exam is loaded as well.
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
