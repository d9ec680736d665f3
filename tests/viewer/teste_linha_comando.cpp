// `mirevo [ARQUIVO | PASTA]`, --help, --version and wrong command lines:
// what the program prints and the code it ends with, or what the window
// shows once the file given has been through the same load as the exam
// browser's, or the browser a folder or a DICOMDIR opens.

#include "abrir_caminho.h"
#include "apoio.h"
#include "argumentos.h"
#include "arvore_exames.h"
#include "dicom_open_window.h"
#include "fixtures_cd.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Stands for the fixture folder in the rows' arguments.
const QByteArray pasta_fixtures = "<pasta>";

} // namespace

// Data-driven: initTestCase writes the fixtures, tabela_data lists command lines with what each
// must give, and tabela runs one row at a time. A row first checks the decision
// interpretar_linha_comando returns; if that decision opens a window, the row passes its path to
// abrir_caminho on a fresh main window and checks what comes on show.
class teste_linha_comando : public QObject {
    Q_OBJECT

    QTemporaryDir pasta;
    // The folder's path in the file system's encoding. Fixture names and arguments are joined to
    // it as bytes, so a name that no QString can hold still reaches the disk and the program
    // unchanged.
    QByteArray pasta_bytes;

private slots:
    // Qt Test runs this once before the rows, and a failed check here keeps them from running.
    void initTestCase()
    {
        QVERIFY(pasta.isValid());
        pasta_bytes = QFile::encodeName(pasta.path());
        const auto escrever = [&](const QByteArray& nome, const mirevo::testes::opcoes_fixture& o) {
            mirevo::testes::escrever_dicom((pasta_bytes + '/' + nome).toStdString(), o);
        };
        escrever("bom.dcm", apoio::cinza(200, 200));
        // A DICOM file without pixel data, for the row where the load itself has to fail.
        auto sem_imagem = apoio::cinza(200, 200);
        sem_imagem.sem_pixels = true;
        escrever("sem imagem.dcm", sem_imagem);
        escrever("exame çã\nsegunda linha.dcm", apoio::cinza(200, 200));
        // Latin-1 bytes: no valid UTF-8, so no QString could carry them.
        escrever("ex\xe7\xe3o.dcm", apoio::cinza(200, 200));
        escrever("sem_extensao", apoio::cinza(200, 200));
        // As a relative argument this name looks like an option, so its row can reach it only
        // after "--".
        escrever("-hifen.dcm", apoio::cinza(200, 200));
        // An exam CD copied to disk, and a copy that lowered the DICOMDIR's name.
        mirevo::testes::escrever_cd_exemplo((pasta_bytes + "/cd").toStdString());
        // A UTF-8 path held as bytes. QFile::rename takes QStrings, hence the decodeName on both
        // names below.
        const std::string minusculo = (pasta_bytes + "/cd minúsculo").toStdString();
        mirevo::testes::escrever_cd_exemplo(minusculo);
        QVERIFY(QFile::rename(QFile::decodeName(QByteArray::fromStdString(minusculo + "/DICOMDIR")),
                              QFile::decodeName(QByteArray::fromStdString(minusculo + "/dicomdir"))));
        // Relative paths are taken from where the program was started.
        QVERIFY(QDir::setCurrent(pasta.path()));
    }

    // Values are streamed in the order of the columns, and their types must match. An empty "tela"
    // means that no window may open.
    void tabela_data()
    {
        QTest::addColumn<QByteArrayList>("argumentos");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("saida");
        QTest::addColumn<QString>("erro");
        // For a window: "vazia", "imagem", "navegador:PASTA" (the browser on
        // the folder named PASTA, with the CD's tree) or the error box's text.
        QTest::addColumn<QString>("tela");

        const QString uso = "Uso: mirevo [ARQUIVO | PASTA]\n";
        // Rows carry the placeholder, not the real folder: "<pasta>/bom.dcm" becomes a full path
        // in tabela.
        const QByteArray p = pasta_fixtures + '/';
        QTest::newRow("nenhum") << QByteArrayList{} << 0 << "" << "" << "vazia";
        QTest::newRow("arquivo_bom") << QByteArrayList{p + "bom.dcm"} << 0 << "" << "" << "imagem";
        QTest::newRow("relativo") << QByteArrayList{"bom.dcm"} << 0 << "" << "" << "imagem";
        QTest::newRow("relativo_com_ponto") << QByteArrayList{"./bom.dcm"} << 0 << "" << "" << "imagem";
        QTest::newRow("sem_extensao") << QByteArrayList{p + "sem_extensao"} << 0 << "" << "" << "imagem";
        QTest::newRow("nao_ascii_com_nova_linha")
            << QByteArrayList{p + "exame çã\nsegunda linha.dcm"} << 0 << "" << "" << "imagem";
        // A hex escape swallows every hex digit that follows it. Here the "o" after \xe3 ends it;
        // a letter from a to f in that place would change the byte.
        QTest::newRow("bytes_latin1") << QByteArrayList{p + "ex\xe7\xe3o.dcm"} << 0 << "" << ""
                                      << "imagem";
        QTest::newRow("hifen_depois_de_separador")
            << QByteArrayList{"--", "-hifen.dcm"} << 0 << "" << "" << "imagem";
        // A missing file is no command line error: the code is still 0 and the window opens. The
        // failure comes from the load and shows in the error box.
        QTest::newRow("inexistente")
            << QByteArrayList{p + "nao_existe.dcm"} << 0 << "" << ""
            << "Erro: o arquivo não existe ou não é um arquivo comum";
        QTest::newRow("dicom_sem_imagem") << QByteArrayList{p + "sem imagem.dcm"} << 0 << "" << ""
                                          << "Erro: o arquivo não contém uma imagem";
        QTest::newRow("pasta_do_cd") << QByteArrayList{p + "cd"} << 0 << "" << "" << "navegador:cd";
        // The slash at the end must not empty the folder name the browser shows: the label still
        // reads "Pasta: cd".
        QTest::newRow("pasta_com_barra_final") << QByteArrayList{p + "cd/"} << 0 << "" << "" << "navegador:cd";
        QTest::newRow("pasta_relativa") << QByteArrayList{"cd"} << 0 << "" << "" << "navegador:cd";
        QTest::newRow("dicomdir") << QByteArrayList{p + "cd/DICOMDIR"} << 0 << "" << "" << "navegador:cd";
        QTest::newRow("dicomdir_relativo_em_minusculas")
            << QByteArrayList{"cd minúsculo/dicomdir"} << 0 << "" << "" << "navegador:cd minúsculo";
        // The name DICOMDIR alone does not lead to the browser. Without the file this goes through
        // the ordinary load and ends in that load's error.
        QTest::newRow("dicomdir_de_pasta_inexistente")
            << QByteArrayList{p + "nao_existe/DICOMDIR"} << 0 << "" << ""
            << "Erro: o arquivo não existe ou não é um arquivo comum";
        QTest::newRow("help") << QByteArrayList{"--help"} << 0 << uso << "" << "";
        // The option wins over the file beside it: usage is printed and no window opens.
        QTest::newRow("help_antes_do_arquivo") << QByteArrayList{"--help", p + "bom.dcm"} << 0 << uso
                                               << "" << "";
        QTest::newRow("version") << QByteArrayList{"--version"} << 0 << "Mirevo 1.00\n" << "" << "";
        // Wrong command lines end with code 2 and write to the error text, with the usage after
        // the complaint; the normal output stays empty.
        QTest::newRow("opcao_desconhecida") << QByteArrayList{"--zoom"} << 2 << ""
                                            << "mirevo: opção desconhecida: --zoom\n" + uso << "";
        QTest::newRow("opcao_curta_desconhecida") << QByteArrayList{"-h"} << 2 << ""
                                                  << "mirevo: opção desconhecida: -h\n" + uso << "";
        QTest::newRow("dois_arquivos") << QByteArrayList{"bom.dcm", "sem_extensao"} << 2 << ""
                                       << "mirevo: apenas um arquivo por vez\n" + uso << "";
    }

    void tabela()
    {
        QFETCH(QByteArrayList, argumentos);
        QFETCH(int, codigo);
        QFETCH(QString, saida);
        QFETCH(QString, erro);
        QFETCH(QString, tela);

        std::vector<std::string> argv;
        // Each argument is taken by copy because replace changes the array in place. The resulting
        // vector holds the arguments alone, without a program name in front.
        for (QByteArray a : argumentos)
            argv.push_back(a.replace(pasta_fixtures, pasta_bytes).toStdString());
        const auto decisao = mirevo::visualizador::interpretar_linha_comando(argv);
        QCOMPARE(decisao.codigo, codigo);
        QCOMPARE(decisao.abrir_janela, !tela.isEmpty());
        // The usage text is longer; the rows pin how it starts.
        QVERIFY2(QString::fromStdString(decisao.saida).startsWith(saida) &&
                     saida.isEmpty() == decisao.saida.empty(),
                 decisao.saida.c_str());
        QVERIFY2(QString::fromStdString(decisao.erro).startsWith(erro) &&
                     erro.isEmpty() == decisao.erro.empty(),
                 decisao.erro.c_str());
        if (tela.isEmpty())
            return;

        // What the program entry does with an open decision.
        apoio::dialogos_gravados dialogos;
        auto j = apoio::janela_pronta();
        QVERIFY(j);
        QCOMPARE(decisao.arquivo.has_value(), tela != "vazia");
        // findChild runs right after abrir_caminho, so the browser must already exist as a child
        // of the window by then. Only its list may fill in later, which the timed wait allows for.
        if (tela.startsWith("navegador:")) {
            mirevo::visualizador::abrir_caminho(*j, *decisao.arquivo);
            auto* navegador = j->findChild<dicom_open_window*>();
            QVERIFY(navegador);
            // section(':', 1) keeps what follows the first colon, so "navegador:cd" expects
            // "Pasta: cd".
            QCOMPARE(apoio::achar<QLabel>(*navegador, "label_pasta")->text(), "Pasta: " + tela.section(':', 1));
            QTRY_VERIFY_WITH_TIMEOUT(navegador->lista_completa(), 60000);
            // Each browser row opens a copy of the same sample CD, so one count serves them all.
            QCOMPARE(apoio::achar<arvore_exames>(*navegador, "arvore_exames")->quantas_imagens(), 11);
            QVERIFY2(dialogos.erros.isEmpty(), qPrintable(dialogos.erros.join(';')));
            // Opening the browser must not put a picture in the main window.
            QVERIFY(!j->item_imagem_exibido());
            navegador->close();
            return;
        }
        if (decisao.arquivo) {
            // The spy is connected before the load starts. wait() counts only signals that arrive
            // while it runs, so the load has to finish from the event loop, not inside
            // abrir_caminho.
            QSignalSpy terminada(j.get(), &mirevo::visualizador::mirevo::carga_terminada);
            mirevo::visualizador::abrir_caminho(*j, *decisao.arquivo);
            QVERIFY(terminada.wait(60000));
            // The path must come through byte for byte: "./bom.dcm" keeps its dot and a relative
            // name stays relative.
            QCOMPARE(decisao.arquivo, argv.back());
        }
        if (tela == "imagem") {
            QVERIFY2(dialogos.erros.isEmpty(), qPrintable(dialogos.erros.join(';')));
            QCOMPARE(j->caminho_exame(), argv.back());
            QString diferenca;
            QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));
            QVERIFY(!apoio::achar<QPlainTextEdit>(*j, "txt_metadados")->toPlainText().isEmpty());
        } else {
            // The box names the file after the reader's sentence.
            QStringList esperados;
            if (tela != "vazia") {
                // Only the last part of the path is named in the box: "nao_existe/DICOMDIR" gives
                // "DICOMDIR". For "vazia" the expected list stays empty, so any box fails the row.
                const QString nome = QFileInfo(QFile::decodeName(QByteArray(argv.back().c_str()))).fileName();
                esperados << "Erro|" + tela + "\nArquivo: " + nome;
            }
            QCOMPARE(dialogos.erros, esperados);
            QVERIFY(!j->item_imagem_exibido());
            QVERIFY(apoio::achar<QPlainTextEdit>(*j, "txt_metadados")->toPlainText().isEmpty());
        }
    }
};

QTEST_MAIN(teste_linha_comando)
#include "teste_linha_comando.moc"
