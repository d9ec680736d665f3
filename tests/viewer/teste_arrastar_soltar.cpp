// Files dropped on the main window, as synthetic drag-and-drop events: one
// file loads, a folder opens the exam browser, of two files the first loads,
// and a remote URL is refused with nothing changed. Drops on the canvas and
// on the summary box are the window's too.

#include "apoio.h"
#include "arrastar_soltar.h"
#include "dicom_open_window.h"

#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// A browser that is closed but not yet deleted still sits among the top-level widgets, so
// visibility decides; null means none is on screen.
dicom_open_window* navegador_aberto()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<dicom_open_window*>(w); n && n->isVisible())
            return n;
    return nullptr;
}

// Qt sends drag events inside a scroll area to its viewport, so the canvas and the summary box are
// addressed there. Any other name, "janela" included, stands for the window itself.
QWidget* alvo(mirevo::visualizador::mirevo& j, const QString& nome)
{
    if (nome == "tela") return apoio::achar<tela>(j, "canvas")->viewport();
    if (nome == "resumo") return apoio::achar<QPlainTextEdit>(j, "txt_metadados")->viewport();
    return &j;
}

// Enter then drop, as a drag from a file manager ends, offering `acoes`;
// whether each was accepted, and the action the drop was answered with.
struct resposta_soltura {
    bool entrada = false;
    bool soltura = false;
    Qt::DropAction acao = Qt::IgnoreAction;
};

// sendEvent runs the handlers before it returns, so the answers are complete when this function
// ends. The drop is sent even after a refused enter, which lets a test see that both are refused
// on their own.
resposta_soltura soltar(QWidget* destino, const QList<QUrl>& urls,
                        Qt::DropActions acoes = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
{
    QMimeData dados;
    dados.setUrls(urls);
    const QPointF ponto(destino->width() / 2, destino->height() / 2);
    QDragEnterEvent entrada(ponto.toPoint(), acoes, &dados, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(destino, &entrada);
    QDropEvent soltura(ponto, acoes, &dados, Qt::LeftButton, Qt::NoModifier);
    // Starts refused, so that an accepted flag read afterwards comes from a handler.
    soltura.setAccepted(false);
    QCoreApplication::sendEvent(destino, &soltura);
    return {entrada.isAccepted(), soltura.isAccepted(), soltura.dropAction()};
}

} // namespace

class teste_arrastar_soltar : public QObject {
    Q_OBJECT

    QTemporaryDir pasta;
    // Paths filled in by initTestCase and only read after it; the rows of soltura_data are built
    // from them.
    QString inicial, primeiro, segundo, subpasta;

private slots:
    void initTestCase()
    {
        QVERIFY(pasta.isValid());
        // One set of options serves all the files. PatientName is its last element, so back()
        // renames the patient before each write, and the name on show tells which file was loaded.
        auto a = apoio::cinza(200, 200);
        a.elementos.emplace_back("PatientName", "INICIAL");
        inicial = apoio::escrever(pasta, "inicial.dcm", a);
        a.elementos.back().second = "PRIMEIRO";
        // The space and the accents make the path differ from its percent-encoded URL.
        primeiro = apoio::escrever(pasta, "primeiro çã.dcm", a);
        a.elementos.back().second = "SEGUNDO";
        segundo = apoio::escrever(pasta, "segundo.dcm", a);
        QVERIFY(QDir(pasta.path()).mkdir("exames"));
        subpasta = pasta.filePath("exames");
        apoio::escrever(pasta, "exames/dentro.dcm", a);
    }

    void soltura_data()
    {
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<int>("acoes");  // what the source offers
        // "carrega:<PatientName>", "navegador" or "nada".
        QTest::addColumn<QString>("efeito");

        const QUrl url_primeiro = QUrl::fromLocalFile(primeiro);
        const QUrl url_segundo = QUrl::fromLocalFile(segundo);
        const QUrl remoto(QStringLiteral("https://exemplo.invalid/exame.dcm"));
        const int todas = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        for (const char* d : {"janela", "tela", "resumo"}) {
            // Completes the row name with the right article: "arquivo_na_janela", but
            // "arquivo_no_resumo".
            const QString sufixo = QString(d == QLatin1String("resumo") ? "_no_" : "_na_") + d;
            QTest::newRow(qPrintable("arquivo" + sufixo)) << d << QList<QUrl>{url_primeiro} << todas
                                                          << "carrega:PRIMEIRO";
            QTest::newRow(qPrintable("pasta" + sufixo))
                << d << QList<QUrl>{QUrl::fromLocalFile(subpasta)} << todas << "navegador";
            // The order of the URLs is the reverse of the names' order, so taking the first by
            // name would load PRIMEIRO and fail.
            QTest::newRow(qPrintable("dois_arquivos" + sufixo))
                << d << QList<QUrl>{url_segundo, url_primeiro} << todas << "carrega:SEGUNDO";
            QTest::newRow(qPrintable("remoto" + sufixo)) << d << QList<QUrl>{remoto} << todas << "nada";
            // A remote URL in first place refuses the whole drop; the local file behind it is not
            // used instead.
            QTest::newRow(qPrintable("remoto_antes_de_local" + sufixo))
                << d << QList<QUrl>{remoto, url_primeiro} << todas << "nada";
        }
        // The scheme is file, but the URL names a host, so it is not a path on this machine.
        QTest::newRow("arquivo_de_outra_maquina")
            << "janela" << QList<QUrl>{QUrl(QStringLiteral("file://servidor/exames/a.dcm"))} << todas
            << "nada";
        QTest::newRow("arquivo_como_atalho") << "janela" << QList<QUrl>{url_primeiro}
                                             << int(Qt::LinkAction) << "carrega:PRIMEIRO";
        // Taking a move would tell the source to remove the file.
        QTest::newRow("arquivo_so_para_mover") << "janela" << QList<QUrl>{url_primeiro}
                                               << int(Qt::MoveAction) << "nada";
    }

    // Each row starts from a window with its own exam loaded, so a refused drop can be checked
    // against a full snapshot and an accepted one against a different patient name.
    void soltura()
    {
        QFETCH(QString, destino);
        QFETCH(QList<QUrl>, urls);
        QFETCH(int, acoes);
        QFETCH(QString, efeito);

        apoio::dialogos_gravados dialogos;
        auto j = apoio::janela_pronta();
        QVERIFY(j);
        QVERIFY(apoio::carregar(*j, inicial));
        const apoio::retrato antes = apoio::retrato::de(*j);
        // Created after the first load, so its count covers the drop alone.
        QSignalSpy terminadas(j.get(), &mirevo::visualizador::mirevo::carga_terminada);

        const auto resposta = soltar(alvo(*j, destino), urls, Qt::DropActions(acoes));
        // The enter must already give the same answer as the drop: a source that will be refused
        // is refused on entering.
        QCOMPARE(resposta.entrada, efeito != "nada");
        QCOMPARE(resposta.soltura, efeito != "nada");
        // Copy is answered whenever it is offered, and link only without it: all three actions
        // give CopyAction, LinkAction alone gives LinkAction.
        if (resposta.soltura)
            QCOMPARE(resposta.acao, acoes & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);

        if (efeito.startsWith("carrega:")) {
            // The load has to end after the drop has returned; the signal also comes for a load
            // that failed, so the error list is checked next.
            QVERIFY(terminadas.wait(60000));
            QVERIFY2(dialogos.erros.isEmpty(), qPrintable(dialogos.erros.join(';')));
            // "carrega:" is 8 characters long, so mid(8) of "carrega:PRIMEIRO" leaves "PRIMEIRO".
            QCOMPARE(QString::fromStdString(j->dados_exame()->valor("PatientName", "")), efeito.mid(8));
            QCOMPARE(j->caminho_exame(), QFile::encodeName(urls.first().toLocalFile()).toStdString());
            QVERIFY(!navegador_aberto());
        } else if (efeito == "navegador") {
            // Retried, because the browser may open only after the drop has been answered.
            QTRY_VERIFY(navegador_aberto());
            dicom_open_window* navegador = navegador_aberto();
            QCOMPARE(navegador->parentWidget(), j.get());
            // The label with the folder's name shows that the browser opened on the dropped folder
            // and not on some other one.
            const auto rotulos = navegador->findChildren<QLabel*>();
            QVERIFY(std::any_of(rotulos.begin(), rotulos.end(),
                                [](QLabel* l) { return l->text() == "Pasta: exames"; }));
            navegador->close();
            QTRY_VERIFY(!navegador_aberto());
            QCOMPARE(terminadas.count(), 0);
            QVERIFY(apoio::retrato::de(*j) == antes);
        } else {
            // Long enough for a deferred action to have run.
            QTest::qWait(200);
            QCOMPARE(terminadas.count(), 0);
            QVERIFY(!navegador_aberto());
            QVERIFY(dialogos.erros.isEmpty());
            QVERIFY(apoio::retrato::de(*j) == antes);
            QCOMPARE(j->caminho_exame(), apoio::em_bytes(inicial));
        }
    }

    // The open browser holds the input: a drop on the window behind it does
    // nothing, neither a load nor a second browser.
    void soltura_com_navegador_aberto()
    {
        apoio::dialogos_gravados dialogos;
        auto j = apoio::janela_pronta();
        QVERIFY(j);
        QVERIFY(soltar(j.get(), {QUrl::fromLocalFile(subpasta)}).soltura);
        QTRY_VERIFY(navegador_aberto());
        QSignalSpy terminadas(j.get(), &mirevo::visualizador::mirevo::carga_terminada);
        // Both kinds of drop are tried, a file and a folder. Only the enter's answer is checked
        // here, but soltar sends the drop too, and the checks after the wait cover its effects.
        for (const QString& url : {primeiro, subpasta})
            QVERIFY(!soltar(apoio::achar<tela>(*j, "canvas")->viewport(), {QUrl::fromLocalFile(url)}).entrada);
        QTest::qWait(200);
        QCOMPARE(terminadas.count(), 0);
        // Counts hidden browsers as well, which navegador_aberto would pass over.
        int navegadores = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            navegadores += qobject_cast<dicom_open_window*>(w) != nullptr;
        QCOMPARE(navegadores, 1);
        navegador_aberto()->close();
    }

    // A name that is not valid UTF-8 reaches the load as its own bytes.
    void bytes_do_nome_preservados()
    {
        // In UTF-8 the byte E7 must be followed by continuation bytes and E3 is not one, so this
        // name cannot survive a trip through decoded text.
        const QByteArray nome = QFile::encodeName(pasta.path()) + "/ex\xe7\xe3o.dcm";
        mirevo::testes::escrever_dicom(nome.toStdString(), apoio::cinza(200, 200));
        // Keeping "/" out of the encoding leaves the path's structure readable, and the name
        // becomes "ex%E7%E3o.dcm", each byte escaped by itself.
        const QUrl url(QStringLiteral("file://") +
                       QString::fromLatin1(nome.toPercentEncoding("/")));
        // Asks the interpreter directly, with no window or event, so the comparison below is on
        // the raw bytes of the path.
        const auto pedido = mirevo::visualizador::interpretar_soltura({url});
        QCOMPARE(int(pedido.o_que), int(mirevo::visualizador::pedido_soltura::acao::carregar));
        QCOMPARE(pedido.caminho, nome.toStdString());
    }
};

QTEST_MAIN(teste_arrastar_soltar)
#include "teste_arrastar_soltar.moc"
