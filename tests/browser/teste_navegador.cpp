#include "nome_visivel.h"
#include "centralizacao.h"
#include "dicom_open_window.h"
#include "fixtures_dicom.h"
#include "retencao.h"
#include "sonda_latencia.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using mirevo::testes::opcoes_fixture;

namespace {

// Far beyond the preview's own 5 s limit, so only a lost result runs it out.
constexpr int espera_leitura = 30000;

// Paths in these tests are raw bytes, as the file system holds them.
void criar_arquivo(const std::string& caminho, const std::string& conteudo = "x")
{
    std::ofstream(caminho, std::ios::binary) << conteudo;
}

void criar_entrada(const std::string& pasta, const std::string& nome)
{
    const std::string caminho = pasta + "/" + nome;
    if (nome.ends_with("/")) {
        fs::create_directory(caminho);
    } else if (nome.ends_with("@")) {
        const std::string alvo = nome.substr(0, nome.size() - 1);
        fs::create_symlink(alvo, pasta + "/" + alvo);
    } else {
        criar_arquivo(caminho);
    }
}

opcoes_fixture paciente_padrao()
{
    opcoes_fixture op;
    op.elementos = {{"PatientName", "DOE^JOHN"}, {"PatientSex", "M"}, {"PatientBirthDate", "19800102"}};
    return op;
}

opcoes_fixture paciente(const std::string& nome)
{
    opcoes_fixture op;
    op.elementos = {{"PatientName", nome}};
    return op;
}

QStringList textos_da_lista(QListWidget* lista)
{
    QStringList textos;
    for (int i = 0; i < lista->count(); ++i) textos << lista->item(i)->text();
    return textos;
}

} // namespace

class teste_navegador : public QObject {
    Q_OBJECT

    QTemporaryDir raiz;
    QPointer<dicom_open_window> janela;
    std::vector<std::string> chamadas;

    std::string pasta_raiz() const { return QFile::encodeName(raiz.path()).toStdString(); }

    // A fresh folder (raw bytes name) inside the temporary root.
    std::string nova_pasta(const std::string& nome)
    {
        const std::string caminho = pasta_raiz() + "/" + nome;
        fs::remove_all(caminho);
        fs::create_directories(caminho);
        return caminho;
    }

    dicom_open_window* abrir(const std::string& pasta,
                             const std::string& leitor = mirevo::caminho_leitor_padrao())
    {
        janela = new dicom_open_window(
            nullptr, pasta,
            [this](const std::string& caminho) {
                // The dialog must still exist while the load runs.
                QVERIFY(!janela.isNull());
                chamadas.push_back(caminho);
            },
            leitor);
        return janela;
    }

    template <typename T>
    T* parte(const char* nome)
    {
        T* w = janela->findChild<T*>(QString::fromLatin1(nome));
        if (!w) qFatal("widget %s ausente", nome);
        return w;
    }

    void clicar_entrada(int linha)
    {
        auto* lista = parte<QListWidget>("lista_arquivos");
        lista->scrollToItem(lista->item(linha));
        const QRect area = lista->visualItemRect(lista->item(linha));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, area.center());
    }

    // Previews are read in the background: these wait until the one asked
    // for is on show (or has failed); false if it never came.
    [[nodiscard]] bool clicar_e_esperar(int linha)
    {
        QSignalSpy concluido(janela.data(), &dicom_open_window::preview_concluido);
        clicar_entrada(linha);
        return !concluido.isEmpty() || concluido.wait(espera_leitura);
    }

    // The first of the preview's patient lines.
    QString linha_do_nome() { return parte<QLabel>("info_preview")->text().section('\n', 0, 0); }

    [[nodiscard]] bool preview_e_esperar(const std::string& nome)
    {
        QSignalSpy concluido(janela.data(), &dicom_open_window::preview_concluido);
        janela->mostrar_preview(nome);
        return !concluido.isEmpty() || concluido.wait(espera_leitura);
    }

private slots:
    void initTestCase() { QVERIFY(raiz.isValid()); }

    void cleanup()
    {
        delete janela.data();
        chamadas.clear();
    }

    void filtro_data()
    {
        // A trailing "/" makes a folder, a trailing "@" a link to itself.
        QTest::addColumn<QStringList>("entradas");
        QTest::addColumn<QStringList>("listadas");
        QTest::newRow("caixa_da_extensao")
            << QStringList{"A.DCM", "b.Dcm", "c.dcm", "c.dcm.bak", "readme.txt", "dcm", ".dcmx"}
            << QStringList{"A.DCM", "b.Dcm", "c.dcm"};
        QTest::newRow("subpastas_entram_pelo_nome")
            << QStringList{"y.dcm/", "outra/", "z.dcm"} << QStringList{"y.dcm", "z.dcm"};
        QTest::newRow("oculto_e_so_extensao") << QStringList{".dcm", "..dcm"} << QStringList{".dcm", "..dcm"};
        QTest::newRow("links_entram_pelo_nome") << QStringList{"x.dcm@", "y.txt@"} << QStringList{"x.dcm"};
        QTest::newRow("nada_casa") << QStringList{"readme.txt", "imagem.dcm.gz"} << QStringList{};
        QTest::newRow("pasta_vazia") << QStringList{} << QStringList{};
    }

    void filtro()
    {
        QFETCH(QStringList, entradas);
        QFETCH(QStringList, listadas);
        const std::string pasta = nova_pasta("filtro");
        for (const QString& e : entradas) criar_entrada(pasta, e.toStdString());
        abrir(pasta);
        QStringList obtidas = textos_da_lista(parte<QListWidget>("lista_arquivos"));
        obtidas.sort();
        listadas.sort();
        QCOMPARE(obtidas, listadas);
    }

    // Nothing sorts the list: it follows the directory's own order.
    void ordem_do_sistema_de_arquivos()
    {
        const std::string pasta = nova_pasta("ordem");
        for (const char* nome : {"m.dcm", "a.dcm", "z.dcm", "B.dcm", "c.dcm", "k.dcm"})
            criar_arquivo(pasta + "/" + nome);
        QStringList esperadas;
        for (const auto& e : fs::directory_iterator(pasta))
            esperadas << QString::fromStdString(e.path().filename().string());
        abrir(pasta);
        QCOMPARE(textos_da_lista(parte<QListWidget>("lista_arquivos")), esperadas);
    }

    // A large folder must list every matching entry; the list is built in
    // one pass, so its cost grows linearly (a 10,000-entry folder opens in a
    // few tens of milliseconds).
    void pasta_grande()
    {
        const std::string pasta = nova_pasta("grande");
        for (int i = 0; i < 10000; ++i) {
            const std::string numero = std::to_string(i);
            criar_arquivo(pasta + "/exame_" + numero + (i % 2 ? ".DCM" : ".dcm"), "");
            if (i % 10 == 0) criar_arquivo(pasta + "/notas_" + numero + ".txt", "");
        }
        abrir(pasta);
        auto* lista = parte<QListWidget>("lista_arquivos");
        QCOMPARE(lista->count(), 10000);
        QVERIFY(clicar_e_esperar(9999));
        QVERIFY(janela->selecionado().has_value());
        QVERIFY(janela->selecionado()->find("/exame_") != std::string::npos);
    }

    void nomes_crus_data()
    {
        QTest::addColumn<QByteArray>("nome");
        QTest::addColumn<QString>("visivel");
        QTest::newRow("traco_inicial") << QByteArray("-rf.dcm") << QStringLiteral("-rf.dcm");
        QTest::newRow("quebra_de_linha") << QByteArray("a\nb.dcm") << QStringLiteral("a\uFFFDb.dcm");
        QTest::newRow("utf8_invalido") << QByteArray("\xff\xfe.dcm") << QStringLiteral("\uFFFD\uFFFD.dcm");
        QTest::newRow("acentos") << QByteArray("ação.dcm") << QStringLiteral("ação.dcm");
    }

    // Each entry is shown on one line and gives back the exact bytes of its
    // name, so the file it selects is the one on disk.
    void nomes_crus()
    {
        QFETCH(QByteArray, nome);
        QFETCH(QString, visivel);
        const std::string pasta = nova_pasta("crus ção");
        const std::string caminho = pasta + "/" + nome.toStdString();
        mirevo::testes::escrever_dicom(caminho, paciente_padrao());
        abrir(pasta);
        auto* lista = parte<QListWidget>("lista_arquivos");
        QCOMPARE(lista->count(), 1);
        QCOMPARE(lista->item(0)->text(), visivel);
        QVERIFY(clicar_e_esperar(0));
        QVERIFY(janela->selecionado().has_value());
        QCOMPARE(*janela->selecionado(), caminho);
        QVERIFY(!parte<QLabel>("img_preview")->pixmap().isNull());
        parte<QPushButton>("btn_confirmar")->click();
        QCOMPARE(chamadas.size(), std::size_t(1));
        QCOMPARE(chamadas[0], caminho);
    }

    void nome_visivel_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("visivel");
        const QString x = QString(QChar(QChar::ReplacementCharacter));
        QTest::newRow("ascii") << QByteArray("/dados/CT01/a.dcm") << QStringLiteral("/dados/CT01/a.dcm");
        QTest::newRow("acentos") << QByteArray("/exames ção ó/coração.dcm") << QStringLiteral("/exames ção ó/coração.dcm");
        QTest::newRow("quatro_bytes") << QByteArray("/\xf0\x9f\x98\x80.dcm") << QString::fromUtf8("/\xf0\x9f\x98\x80.dcm");
        QTest::newRow("byte_solto") << QByteArray("/a\xff" "b.dcm") << "/a" + x + "b.dcm";
        QTest::newRow("latin1") << QByteArray("/ex\xe1me.dcm") << "/ex" + x + "me.dcm";
        QTest::newRow("forma_longa") << QByteArray("/\xc0\xaf.dcm") << "/" + x + x + ".dcm";
        QTest::newRow("surrogate_codificado") << QByteArray("/\xed\xa0\x80.dcm") << "/" + x + x + x + ".dcm";
        QTest::newRow("parece_escape") << QByteArray("/\xed\xb2\x80.dcm") << "/" + x + x + x + ".dcm";
        QTest::newRow("sequencia_cortada") << QByteArray("/abc\xe2\x82") << "/abc" + x + x;
        QTest::newRow("acima_de_10ffff") << QByteArray("/\xf4\x90\x80\x80") << "/" + x + x + x + x;
        QTest::newRow("controle") << QByteArray("a\tb\x7f") << "a" + x + "b" + x;
    }

    // Only strict UTF-8 reads as text; each byte that does not decode, and
    // each control character, shows as one replacement character.
    void nome_visivel()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, visivel);
        QCOMPARE(mirevo::nome_visivel(bytes.toStdString()), visivel);
    }

    void selecao_data()
    {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("simples") << "/dados/CT01" << "a.dcm" << "/dados/CT01/a.dcm";
        QTest::newRow("acentos") << "/dados/exames ção ó" << "coração.dcm" << "/dados/exames ção ó/coração.dcm";
        QTest::newRow("barra_final") << "/dados/CT01/" << "a.dcm" << "/dados/CT01/a.dcm";
        QTest::newRow("raiz") << "/" << "a.dcm" << "/a.dcm";
        QTest::newRow("relativa") << "CT01" << "a.dcm" << "CT01/a.dcm";
    }

    // The selection is recorded even though none of these files exists and
    // every preview fails.
    void selecao()
    {
        QFETCH(QString, pasta);
        QFETCH(QString, nome);
        QFETCH(QString, esperado);
        abrir(pasta.toStdString());
        QVERIFY(!janela->selecionado().has_value());
        QVERIFY(preview_e_esperar(nome.toStdString()));
        QCOMPARE(janela->selecionado().value_or(std::string()), esperado.toStdString());
        QCOMPARE(parte<QLabel>("img_preview")->text(), QStringLiteral("Erro no Preview"));
    }

    void confirmar_sem_selecao()
    {
        const std::string pasta = nova_pasta("sem_selecao");
        criar_arquivo(pasta + "/a.dcm");
        abrir(pasta);
        parte<QPushButton>("btn_confirmar")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(chamadas.empty());
        QVERIFY(!janela.isNull());
        QVERIFY(janela->isVisible());
    }

    // An entry whose preview failed is still what confirmation hands over.
    void confirmar_chama_e_fecha()
    {
        const std::string pasta = nova_pasta("exames ção ó");
        criar_arquivo(pasta + "/não é dicom.dcm", "texto");
        abrir(pasta);
        QVERIFY(clicar_e_esperar(0));
        QCOMPARE(parte<QLabel>("img_preview")->text(), QStringLiteral("Erro no Preview"));
        parte<QPushButton>("btn_confirmar")->click();
        QCOMPARE(chamadas, std::vector<std::string>{pasta + "/não é dicom.dcm"});
        QTRY_VERIFY(janela.isNull());
    }

    void fechar_sem_chamar()
    {
        abrir(nova_pasta("fechar"));
        janela->mostrar_preview("a.dcm");
        QVERIFY(janela->close());
        QTRY_VERIFY(janela.isNull());
        QVERIFY(chamadas.empty());
    }

    void janela_inicial()
    {
        abrir(nova_pasta("CT01"));
        QCOMPARE(janela->windowTitle(), QStringLiteral("Selecionar Exame"));
        QCOMPARE(janela->windowModality(), Qt::ApplicationModal);
        QVERIFY(janela->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(janela->isVisible());
        QCOMPARE(parte<QLabel>("img_preview")->text(), QStringLiteral("Selecione um arquivo"));
        QCOMPARE(parte<QLabel>("img_preview")->size(), QSize(250, 250));
        QCOMPARE(parte<QLabel>("info_preview")->text(), QString());
        QCOMPARE(parte<QPushButton>("btn_confirmar")->text(), QStringLiteral("Abrir este Exame"));
        QCOMPARE(janela->size(), QSize(800, 500));
        QCOMPARE(janela->pos(), mirevo::retangulo_centralizado(janela->screen()->size()).topLeft());
    }

    void centralizacao_data()
    {
        QTest::addColumn<QSize>("tela");
        QTest::addColumn<QString>("geometria");
        QTest::newRow("1366x768") << QSize(1366, 768) << "800x500+283+134";
        QTest::newRow("1920x1080") << QSize(1920, 1080) << "800x500+560+290";
        QTest::newRow("metades_impares") << QSize(1367, 769) << "800x500+283+134";
        QTest::newRow("tela_menor") << QSize(640, 480) << "800x500+-80+-10";
    }

    void centralizacao()
    {
        QFETCH(QSize, tela);
        QFETCH(QString, geometria);
        QCOMPARE(mirevo::texto_geometria(mirevo::retangulo_centralizado(tela)), geometria);
    }

    void rotulo_pasta_data()
    {
        QTest::addColumn<QByteArray>("pasta");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("ct01") << QByteArray("/dados/pacientes/CT01") << "Pasta: CT01";
        QTest::newRow("acentos") << QByteArray("/dados/exames ção ó") << "Pasta: exames ção ó";
        QTest::newRow("raiz") << QByteArray("/") << "Pasta: ";
        QTest::newRow("utf8_invalido") << QByteArray("/dados/CT\xff") << "Pasta: CT\uFFFD";
    }

    void rotulo_pasta()
    {
        QFETCH(QByteArray, pasta);
        QFETCH(QString, rotulo);
        abrir(pasta.toStdString());
        QCOMPARE(parte<QLabel>("label_pasta")->text(), rotulo);
    }

    void pasta_ilegivel_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("sem_permissao") << "sem_permissao";
        QTest::newRow("inexistente") << "inexistente";
        QTest::newRow("arquivo_comum") << "arquivo_comum";
    }

    void pasta_ilegivel()
    {
        QFETCH(QString, caso);
        const std::string pasta = nova_pasta("trancada");
        criar_arquivo(pasta + "/a.dcm");
        if (caso == "sem_permissao") {
            if (geteuid() == 0) QSKIP("root ignora permissões de pasta");
            chmod(pasta.c_str(), 0);
        } else {
            fs::remove_all(pasta);
            if (caso == "arquivo_comum") criar_arquivo(pasta);
        }
        abrir(pasta);
        QCOMPARE(parte<QListWidget>("lista_arquivos")->count(), 0);
        parte<QPushButton>("btn_confirmar")->click();
        QVERIFY(chamadas.empty());
        chmod(pasta.c_str(), 0755);
    }

    void preview_sucesso_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("colunas");
        QTest::addColumn<QString>("fotometrica");
        QTest::newRow("cinza_quadrada") << 64 << 64 << "MONOCHROME2";
        QTest::newRow("esticada_512x256") << 256 << 512 << "MONOCHROME2";
        QTest::newRow("rgb") << 40 << 30 << "RGB";
    }

    void preview_sucesso()
    {
        QFETCH(int, linhas);
        QFETCH(int, colunas);
        QFETCH(QString, fotometrica);
        const std::string pasta = nova_pasta("preview");
        opcoes_fixture op = paciente_padrao();
        op.linhas = linhas;
        op.colunas = colunas;
        op.fotometrica = fotometrica.toStdString();
        if (op.fotometrica == "RGB") op.bits_alocados = op.bits_armazenados = 8;
        mirevo::testes::escrever_dicom(pasta + "/exame.dcm", op);
        abrir(pasta);
        QVERIFY(clicar_e_esperar(0));
        auto* img = parte<QLabel>("img_preview");
        QCOMPARE(img->text(), QString());
        QCOMPARE(img->pixmap().size(), QSize(250, 250));
        QCOMPARE(parte<QLabel>("info_preview")->text(),
                 QStringLiteral("Nome: DOE JOHN\n\nSexo: M\n\nNascimento: 02/01/1980"));
    }

    // The darkest sample is 0 after normalisation, so a flat image is black.
    void preview_uniforme_preto()
    {
        const std::string pasta = nova_pasta("uniforme");
        opcoes_fixture op = paciente_padrao();
        op.amostras.assign(std::size_t(op.linhas) * op.colunas, 1234);
        mirevo::testes::escrever_dicom(pasta + "/plano.dcm", op);
        abrir(pasta);
        QVERIFY(preview_e_esperar("plano.dcm"));
        const QImage img = parte<QLabel>("img_preview")->pixmap().toImage().convertToFormat(QImage::Format_Grayscale8);
        QCOMPARE(img.size(), QSize(250, 250));
        for (int y = 0; y < img.height(); ++y) {
            const uchar* linha = img.constScanLine(y);
            QVERIFY(std::all_of(linha, linha + img.width(), [](uchar v) { return v == 0; }));
        }
    }

    void preview_falha_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("sem_pixels") << "sem_pixels";
        QTest::newRow("nao_dicom") << "nao_dicom";
        QTest::newRow("subpasta") << "subpasta";
        QTest::newRow("apagado") << "apagado";
        QTest::newRow("laco_simbolico") << "laco_simbolico";
    }

    // After a good preview, a bad one removes the thumbnail but keeps the
    // previous patient lines, and the bad entry stays selected.
    void preview_falha()
    {
        QFETCH(QString, tipo);
        const std::string pasta = nova_pasta("falha");
        mirevo::testes::escrever_dicom(pasta + "/bom.dcm", paciente_padrao());
        const std::string ruim = pasta + "/ruim.dcm";
        opcoes_fixture op;
        op.elementos = {{"PatientName", "OUTRO^NOME"}};
        if (tipo == "sem_pixels") {
            op.sem_pixels = true;
            mirevo::testes::escrever_dicom(ruim, op);
        } else if (tipo == "nao_dicom") {
            criar_arquivo(ruim, "isto não é um exame");
        } else if (tipo == "subpasta") {
            fs::create_directory(ruim);
        } else if (tipo == "laco_simbolico") {
            fs::create_symlink("ruim.dcm", ruim);
        }
        abrir(pasta);
        QVERIFY(preview_e_esperar("bom.dcm"));
        auto* img = parte<QLabel>("img_preview");
        auto* info = parte<QLabel>("info_preview");
        QVERIFY(!img->pixmap().isNull());
        const QString linhas_anteriores = info->text();
        QVERIFY(!linhas_anteriores.isEmpty());

        QVERIFY(preview_e_esperar("ruim.dcm"));
        QVERIFY(img->pixmap().isNull());
        QCOMPARE(img->text(), QStringLiteral("Erro no Preview"));
        QCOMPARE(info->text(), linhas_anteriores);
        QCOMPARE(janela->selecionado().value_or(std::string()), ruim);
    }

    // A read that never ends is abandoned, its reader killed, when the user
    // clicks another entry or closes the browser.
    void preview_retido_data()
    {
        QTest::addColumn<QString>("fim");
        QTest::newRow("outro_clique") << "outro_clique";
        QTest::newRow("fechar") << "fechar";
    }

    void preview_retido()
    {
        QFETCH(QString, fim);
        apoio_leitura::leitor_retido leitor;
        QVERIFY(leitor.valido());
        const std::string pasta = nova_pasta("retido");
        mirevo::testes::escrever_dicom(pasta + "/preso.dcm", paciente("PRESO"));
        mirevo::testes::escrever_dicom(pasta + "/livre.dcm", paciente("LIVRE"));
        abrir(pasta, leitor.executavel());
        auto* moldura = parte<QFrame>("preview_frame");

        leitor.reter(true);
        janela->mostrar_preview("preso.dcm");
        QTRY_COMPARE_WITH_TIMEOUT(leitor.retidos().size(), 1, espera_leitura);
        QCOMPARE(moldura->cursor().shape(), Qt::BusyCursor);
        QCOMPARE(parte<QLabel>("img_preview")->text(), QStringLiteral("Selecione um arquivo"));

        leitor.reter(false);
        if (fim == "fechar") {
            QVERIFY(janela->close());
            QTRY_VERIFY(janela.isNull());
        } else {
            QVERIFY(preview_e_esperar("livre.dcm"));
            QCOMPARE(linha_do_nome(), QStringLiteral("Nome: LIVRE"));
            QCOMPARE(moldura->cursor().shape(), Qt::ArrowCursor);
        }
        QTRY_VERIFY_WITH_TIMEOUT(apoio_leitura::encerrado(leitor.retidos().at(0)), espera_leitura);
    }

    // The preview of an earlier click, finished while the event loop was
    // busy and so still queued when the user clicked again, is dropped: the
    // browser shows the last click's preview only. The sleep lets the first
    // read finish and post its result without the loop running; if the machine
    // is too slow for that, the first read is cancelled instead and the test
    // still holds.
    void preview_atrasado_descartado()
    {
        const std::string pasta = nova_pasta("atrasado");
        mirevo::testes::escrever_dicom(pasta + "/primeiro.dcm", paciente("PRIMEIRO"));
        mirevo::testes::escrever_dicom(pasta + "/segundo.dcm", paciente("SEGUNDO"));
        abrir(pasta);
        QSignalSpy concluidos(janela.data(), &dicom_open_window::preview_concluido);
        janela->mostrar_preview("primeiro.dcm");
        QTest::qSleep(2000);
        janela->mostrar_preview("segundo.dcm");
        QVERIFY(concluidos.wait(espera_leitura));
        QCOMPARE(linha_do_nome(), QStringLiteral("Nome: SEGUNDO"));
        QCOMPARE(concluidos.count(), 1);
    }

    // Fifty clicks in fifteen seconds through a folder of exams, every other
    // read hanging until the next click abandons it: the browser keeps
    // answering throughout and ends showing the last click's preview.
    //
    // The probe measures how long a posted event waits for the event loop.
    // A read on the window's thread held it up for the whole read: here at
    // least the preview's 5 s limit at each hanging read. Work that stays on
    // the window's thread (a click, a 250 x 250 pixmap) takes a few ms, and
    // an idle machine shows under 20 ms; the bound is 1 s so that a loaded
    // 2-core machine or a sanitizer build never fails it, while any read
    // back on the window's thread fails it five times over.
    void cinquenta_cliques_sem_travar()
    {
        apoio_leitura::leitor_retido leitor;
        QVERIFY(leitor.valido());
        const std::string pasta = nova_pasta("cinquenta");
        constexpr int exames = 10;
        for (int i = 0; i < exames; ++i) {
            opcoes_fixture op = paciente("PACIENTE^" + std::to_string(i));
            op.linhas = 256 << (i % 3);
            op.colunas = 256 << ((i + 1) % 3);
            if (i % 4 == 3) {
                op.fotometrica = "RGB";
                op.bits_alocados = op.bits_armazenados = 8;
            }
            mirevo::testes::escrever_dicom(pasta + "/exame_" + std::to_string(i) + ".dcm", op);
        }
        abrir(pasta, leitor.executavel());
        auto* lista = parte<QListWidget>("lista_arquivos");
        QCOMPARE(lista->count(), exames);

        constexpr int cliques = 50;
        int feitos = 0;
        QString ultimo;
        QTimer ritmo;
        connect(&ritmo, &QTimer::timeout, this, [&] {
            leitor.reter(feitos % 2 == 0);
            const int linha = feitos % exames;
            ultimo = lista->item(linha)->text();
            clicar_entrada(linha);
            if (++feitos == cliques) ritmo.stop();
        });
        const apoio_leitura::sonda_latencia sonda;
        ritmo.start(15000 / cliques);
        QTRY_VERIFY_WITH_TIMEOUT(feitos == cliques, 60000);

        // The last click's read is a real one.
        const QString nome = ultimo.section('.', 0, 0).section('_', 1);
        QTRY_COMPARE_WITH_TIMEOUT(linha_do_nome(), "Nome: PACIENTE " + nome, espera_leitura);
        QVERIFY(!parte<QLabel>("img_preview")->pixmap().isNull());
        qInfo("maior espera do laço de eventos: %lld ms", qlonglong(sonda.maximo().count()));
        QVERIFY2(sonda.maximo() < std::chrono::seconds(1),
                 qPrintable(QString("a janela ficou %1 ms sem responder").arg(sonda.maximo().count())));
        const QList<pid_t> retidos = leitor.retidos();
        QVERIFY(!retidos.isEmpty());
        for (pid_t pid : retidos)
            QTRY_VERIFY_WITH_TIMEOUT(apoio_leitura::encerrado(pid), espera_leitura);
    }

    void preview_falha_sem_anterior()
    {
        const std::string pasta = nova_pasta("falha_primeira");
        criar_arquivo(pasta + "/ruim.dcm", "nada");
        abrir(pasta);
        QVERIFY(clicar_e_esperar(0));
        QCOMPARE(parte<QLabel>("img_preview")->text(), QStringLiteral("Erro no Preview"));
        QCOMPARE(parte<QLabel>("info_preview")->text(), QString());
    }
};

QTEST_MAIN(teste_navegador)
#include "teste_navegador.moc"
