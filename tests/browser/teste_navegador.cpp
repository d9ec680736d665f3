#include "arvore_exames.h"
#include "nome_visivel.h"
#include "centralizacao.h"
#include "dicom_open_window.h"
#include "fixtures_cd.h"
#include "fixtures_dicom.h"
#include "fixtures_dicomdir.h"
#include "caminho.h"
#include "listagem_pasta.h"
#include "ordem_exames.h"
#include "observador_pasta.h"
#include "referencias_cd.h"
#include "retencao.h"
#include "sonda_latencia.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// A socket file left behind by a server that bound it.
void criar_socket(const std::string& caminho)
{
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    QVERIFY(caminho.size() < sizeof endereco.sun_path);
    caminho.copy(endereco.sun_path, caminho.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(fd >= 0);
    const bool ligado = ::bind(fd, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) == 0;
    ::close(fd);
    QVERIFY(ligado);
}

// A trailing "/" makes a folder, "@" a link to itself, "|" a FIFO, "=" a
// socket, and "NOME->ALVO" a link to ALVO; anything else, a regular file.
void criar_entrada(const std::string& pasta, const std::string& nome)
{
    const std::string caminho = pasta + "/" + nome.substr(0, nome.size() - 1);
    if (const auto seta = nome.find("->"); seta != std::string::npos) {
        fs::create_symlink(nome.substr(seta + 2), pasta + "/" + nome.substr(0, seta));
    } else if (nome.ends_with("/")) {
        fs::create_directory(caminho);
    } else if (nome.ends_with("@")) {
        fs::create_symlink(nome.substr(0, nome.size() - 1), caminho);
    } else if (nome.ends_with("|")) {
        QCOMPARE(::mkfifo(caminho.c_str(), 0600), 0);
    } else if (nome.ends_with("=")) {
        criar_socket(caminho);
    } else {
        criar_arquivo(pasta + "/" + nome);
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

    arvore_exames* arvore() { return parte<arvore_exames>("arvore_exames"); }

    // Every row of the tree, closed ones included, indented two spaces a
    // level; filtered-out rows left out.
    QStringList linhas_da_arvore()
    {
        QStringList linhas;
        for (QTreeWidgetItemIterator it(arvore()); *it; ++it) {
            int nivel = 0;
            bool oculta = false;
            for (const QTreeWidgetItem* i = *it; i; i = i->parent(), ++nivel) oculta = oculta || i->isHidden();
            if (!oculta) linhas << QString(2 * (nivel - 1), ' ') + (*it)->text(0);
        }
        return linhas;
    }

    // The images of the tree that can be opened, in its order.
    QStringList imagens_da_arvore()
    {
        QStringList imagens;
        for (QTreeWidgetItemIterator it(arvore()); *it; ++it)
            if (arvore()->e_imagem(*it))
                if (const auto imagem = arvore()->imagem_de(*it)) imagens << QString::fromStdString(*imagem);
        return imagens;
    }

    // The exam CD of escrever_cd_exemplo, listed.
    std::vector<std::string> abrir_cd_exemplo(const std::string& pasta)
    {
        const auto relativos = mirevo::testes::escrever_cd_exemplo(pasta);
        abrir(pasta);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(janela->lista_completa(), espera_leitura); }();
        return relativos;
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
        // Entries as criar_entrada makes them.
        QTest::addColumn<QStringList>("entradas");
        QTest::addColumn<QStringList>("listadas");
        QTest::newRow("caixa_da_extensao")
            << QStringList{"A.DCM", "b.Dcm", "c.dcm", "c.dcm.bak", "readme.txt", "dcm", ".dcmx"}
            << QStringList{"A.DCM", "b.Dcm", "c.dcm"};
        QTest::newRow("subpastas_ficam_de_fora")
            << QStringList{"y.dcm/", "outra/", "z.dcm"} << QStringList{"z.dcm"};
        QTest::newRow("oculto_e_so_extensao") << QStringList{".dcm", "..dcm"} << QStringList{".dcm", "..dcm"};
        QTest::newRow("links_para_arquivos_comuns")
            << QStringList{"alvo.txt", "x.dcm->alvo.txt", "y.txt->alvo.txt", "w.DCM->x.dcm", "outra/",
                           "pasta.dcm->outra", "laco.dcm@", "quebrado.dcm->nao_existe"}
            << QStringList{"x.dcm", "w.DCM"};
        // Opening any of these could block or wake a driver: none is an exam.
        QTest::newRow("especiais_ficam_de_fora")
            << QStringList{"a.dcm|", "b.dcm->/dev/null", "c.dcm->/dev/ptmx", "d.dcm=", "fila|", "e.dcm->fila",
                           "exame.dcm"}
            << QStringList{"exame.dcm"};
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

    // The list is in natural order, whatever order the directory keeps:
    // numbers by their value, letter case aside.
    void ordem_da_lista_data()
    {
        QTest::addColumn<QStringList>("nomes");  // as created
        QTest::addColumn<QStringList>("lista");
        QTest::newRow("numeros_pelo_valor") << QStringList{"IM10.dcm", "IM2.dcm", "IM1.dcm", "IM100.dcm"}
                                            << QStringList{"IM1.dcm", "IM2.dcm", "IM10.dcm", "IM100.dcm"};
        QTest::newRow("caixa_ignorada") << QStringList{"m.dcm", "a.dcm", "z.DCM", "B.dcm", "c.dcm"}
                                        << QStringList{"a.dcm", "B.dcm", "c.dcm", "m.dcm", "z.DCM"};
        QTest::newRow("zeros_a_esquerda") << QStringList{"im010.dcm", "im9.dcm", "IM0001.dcm"}
                                          << QStringList{"IM0001.dcm", "im9.dcm", "im010.dcm"};
        QTest::newRow("series_e_imagens") << QStringList{"s2_i10.dcm", "s10_i1.dcm", "s2_i9.dcm"}
                                          << QStringList{"s2_i9.dcm", "s2_i10.dcm", "s10_i1.dcm"};
    }
    void ordem_da_lista()
    {
        QFETCH(QStringList, nomes);
        QFETCH(QStringList, lista);
        const std::string pasta = nova_pasta("ordem");
        for (const QString& nome : nomes) criar_arquivo(pasta + "/" + nome.toStdString());
        abrir(pasta);
        QCOMPARE(textos_da_lista(parte<QListWidget>("lista_arquivos")), lista);
    }

    // A folder with a DICOMDIR at its root is an exam CD: it shows the tree,
    // whatever ".dcm" files lie beside it; without one, those are listed.
    void dicomdir_antes_de_dcm_data()
    {
        QTest::addColumn<QString>("dicomdir");  // the DICOMDIR's name; empty: none
        QTest::newRow("dicomdir") << "DICOMDIR";
        QTest::newRow("dicomdir_em_minusculas") << "dicomdir";
        QTest::newRow("sem_dicomdir") << "";
    }
    void dicomdir_antes_de_dcm()
    {
        QFETCH(QString, dicomdir);
        const std::string pasta = nova_pasta("cd_com_dcm");
        const auto relativos = mirevo::testes::escrever_cd_exemplo(pasta);
        mirevo::testes::escrever_dicom(pasta + "/avulso.dcm", paciente("AVULSO"));
        if (dicomdir.isEmpty()) fs::remove(pasta + "/DICOMDIR");
        else fs::rename(pasta + "/DICOMDIR", pasta + "/" + dicomdir.toStdString());
        abrir(pasta);
        QTRY_VERIFY_WITH_TIMEOUT(janela->lista_completa(), espera_leitura);
        QVERIFY(QTest::qWaitForWindowExposed(janela.data()));
        const bool cd = !dicomdir.isEmpty();
        QCOMPARE(arvore()->isVisible(), cd);
        QCOMPARE(parte<QListWidget>("lista_arquivos")->isVisible(), !cd);
        if (!cd) {
            QCOMPARE(textos_da_lista(parte<QListWidget>("lista_arquivos")), QStringList{"avulso.dcm"});
            return;
        }
        QVERIFY(mirevo::listar_exames(pasta).empty());
        const QStringList imagens = imagens_da_arvore();
        for (const std::string& relativo : relativos) QVERIFY(imagens.contains(QString::fromStdString(relativo)));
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

    // After a good preview, a bad one removes the thumbnail and the previous
    // patient's values (a name must never stand beside another patient's
    // file), keeps the three labels, and the bad entry stays selected.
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
        QCOMPARE(info->text(), QStringLiteral("Nome: \n\nSexo: \n\nNascimento: "));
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

    // The list takes the keys: with nothing selected the first key that
    // moves selects an end, then each key moves the selection, and every
    // selection is previewed. PgUp/PgDn move by what the list shows.
    void teclas_data()
    {
        QTest::addColumn<QList<int>>("teclas");
        QTest::addColumn<int>("minimo");
        QTest::addColumn<int>("maximo");
        QTest::newRow("baixo_seleciona_o_primeiro") << QList<int>{Qt::Key_Down} << 0 << 0;
        QTest::newRow("cima_seleciona_o_primeiro") << QList<int>{Qt::Key_Up} << 0 << 0;
        QTest::newRow("baixo_baixo") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 1 << 1;
        QTest::newRow("fim") << QList<int>{Qt::Key_End} << 59 << 59;
        QTest::newRow("fim_e_cima") << QList<int>{Qt::Key_End, Qt::Key_Up} << 58 << 58;
        QTest::newRow("fim_e_inicio") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0 << 0;
        QTest::newRow("pagina_abaixo") << QList<int>{Qt::Key_Home, Qt::Key_PageDown} << 2 << 59;
        QTest::newRow("pagina_acima") << QList<int>{Qt::Key_End, Qt::Key_PageUp} << 0 << 57;
        QTest::newRow("cima_no_topo_fica") << QList<int>{Qt::Key_Home, Qt::Key_Up} << 0 << 0;
    }

    void teclas()
    {
        QFETCH(QList<int>, teclas);
        QFETCH(int, minimo);
        QFETCH(int, maximo);
        const std::string pasta = nova_pasta("teclas");
        for (int i = 0; i < 60; ++i) criar_arquivo(pasta + "/exame_" + std::to_string(i) + ".dcm");
        abrir(pasta);
        auto* lista = parte<QListWidget>("lista_arquivos");
        QVERIFY(QTest::qWaitForWindowExposed(janela.data()));
        for (int tecla : teclas) {
            const auto antes = janela->selecionado();
            QSignalSpy concluido(janela.data(), &dicom_open_window::preview_concluido);
            QTest::keyClick(lista, Qt::Key(tecla));
            // A key that moves nothing (Up at the top) starts no preview.
            if (janela->selecionado() != antes) QVERIFY(!concluido.isEmpty() || concluido.wait(espera_leitura));
        }
        const auto selecionados = lista->selectedItems();
        QCOMPARE(selecionados.size(), 1);
        const int linha = lista->row(selecionados.front());
        QVERIFY2(linha >= minimo && linha <= maximo, qPrintable(QString::number(linha)));
        QCOMPARE(lista->currentRow(), linha);
        QCOMPARE(QString::fromStdString(janela->selecionado().value_or(std::string())),
                 QString::fromStdString(pasta) + "/" + selecionados.front()->text());
        QVERIFY(parte<QPushButton>("btn_confirmar")->isEnabled());
    }

    // Enter opens the selection, Esc closes without opening, a double click
    // opens the entry clicked; Enter with nothing selected does nothing.
    void abrir_e_fechar_data()
    {
        QTest::addColumn<QString>("gesto");
        QTest::addColumn<int>("aberta");  // row handed over, -1 for none
        QTest::addColumn<bool>("fecha");
        QTest::newRow("enter_sem_selecao") << "enter" << -1 << false;
        QTest::newRow("baixo_e_enter") << "baixo_enter" << 0 << true;
        QTest::newRow("baixo_e_return_no_botao") << "baixo_return_botao" << 0 << true;
        QTest::newRow("esc") << "esc" << -1 << true;
        QTest::newRow("baixo_e_esc") << "baixo_esc" << -1 << true;
        QTest::newRow("duplo_clique") << "duplo_clique" << 2 << true;
    }

    void abrir_e_fechar()
    {
        QFETCH(QString, gesto);
        QFETCH(int, aberta);
        QFETCH(bool, fecha);
        const std::string pasta = nova_pasta("gestos");
        for (const char* nome : {"a.dcm", "b.dcm", "c.dcm"}) criar_arquivo(pasta + "/" + nome);
        abrir(pasta);
        QVERIFY(QTest::qWaitForWindowExposed(janela.data()));
        auto* lista = parte<QListWidget>("lista_arquivos");
        QString esperado;
        if (aberta >= 0) esperado = QString::fromStdString(pasta) + "/" + lista->item(aberta)->text();
        if (gesto.startsWith("baixo")) QTest::keyClick(lista, Qt::Key_Down);
        if (gesto == "enter" || gesto == "baixo_enter") QTest::keyClick(lista, Qt::Key_Enter);
        if (gesto == "baixo_return_botao") QTest::keyClick(parte<QPushButton>("btn_confirmar"), Qt::Key_Return);
        if (gesto.endsWith("esc")) QTest::keyClick(lista, Qt::Key_Escape);
        if (gesto == "duplo_clique") {
            const QPoint ponto = lista->visualItemRect(lista->item(aberta)).center();
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, ponto);
            QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, ponto);
        }
        if (fecha)
            QTRY_VERIFY(janela.isNull());
        else
            QVERIFY(janela->isVisible());
        if (aberta < 0) {
            QVERIFY(chamadas.empty());
        } else {
            QCOMPARE(chamadas.size(), std::size_t(1));
            QCOMPARE(QString::fromStdString(chamadas[0]), esperado);
        }
    }

    // "Abrir este Exame" can be pressed only once something is selected.
    void botao_so_com_selecao()
    {
        const std::string pasta = nova_pasta("botao");
        criar_arquivo(pasta + "/a.dcm");
        abrir(pasta);
        auto* botao = parte<QPushButton>("btn_confirmar");
        QVERIFY(!botao->isEnabled());
        QVERIFY(clicar_e_esperar(0));
        QVERIFY(botao->isEnabled());
        QCOMPARE(parte<QListWidget>("lista_arquivos")->selectedItems().size(), 1);
    }

    // The selection stays marked when the pointer and the focus go
    // elsewhere; hovering another entry does not select it.
    void selecao_fica_marcada()
    {
        const std::string pasta = nova_pasta("marcada");
        for (const char* nome : {"a.dcm", "b.dcm"}) criar_arquivo(pasta + "/" + nome);
        abrir(pasta);
        auto* lista = parte<QListWidget>("lista_arquivos");
        QVERIFY(clicar_e_esperar(0));
        QTest::mouseMove(lista->viewport(), lista->visualItemRect(lista->item(1)).center());
        parte<QPushButton>("btn_confirmar")->setFocus();
        QTest::mouseMove(janela.data(), QPoint(700, 20));
        QVERIFY(lista->item(0)->isSelected());
        QVERIFY(!lista->item(1)->isSelected());
        // Ctrl+click cannot take the mark off what confirmation would open.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          lista->visualItemRect(lista->item(0)).center());
        QVERIFY(lista->item(0)->isSelected());
        QCOMPARE(QString::fromStdString(janela->selecionado().value_or(std::string())),
                 QString::fromStdString(pasta) + "/" + lista->item(0)->text());
    }

    void pasta_sem_exames_data()
    {
        QTest::addColumn<QStringList>("entradas");
        QTest::addColumn<bool>("vazia");
        QTest::newRow("vazia") << QStringList{} << true;
        QTest::newRow("so_texto") << QStringList{"leia.txt", "outra/"} << true;
        QTest::newRow("so_pasta_e_fifo_dcm") << QStringList{"y.dcm/", "a.dcm|"} << true;
        QTest::newRow("com_exame") << QStringList{"a.dcm"} << false;
    }

    // An empty result says so in one line, in the list's place.
    void pasta_sem_exames()
    {
        QFETCH(QStringList, entradas);
        QFETCH(bool, vazia);
        const std::string pasta = nova_pasta("sem_exames");
        for (const QString& e : entradas) criar_entrada(pasta, e.toStdString());
        abrir(pasta);
        QTRY_VERIFY(janela->lista_completa());
        auto* linha = parte<QLabel>("label_vazia");
        QCOMPARE(linha->text(), QStringLiteral("Nenhum arquivo .dcm nesta pasta"));
        QCOMPARE(linha->isVisible(), vazia);
        QCOMPARE(parte<QListWidget>("lista_arquivos")->isVisible(), !vazia);
    }

    // A huge or multi-line patient name neither widens the dialog nor draws
    // lines of its own; the button stays inside the dialog.
    void nome_hostil_nao_alarga()
    {
        const std::string pasta = nova_pasta("hostil");
        mirevo::testes::escrever_dicom(pasta + "/longo.dcm", paciente(std::string(60 * 1024, 'N')));
        mirevo::testes::escrever_dicom(pasta + "/linhas.dcm", paciente("A\nSexo: F\nNome: OUTRO"));
        abrir(pasta);
        QVERIFY(QTest::qWaitForWindowExposed(janela.data()));
        for (const char* nome : {"longo.dcm", "linhas.dcm"}) {
            QVERIFY(preview_e_esperar(nome));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCOMPARE(janela->size(), QSize(800, 500));
            auto* info = parte<QLabel>("info_preview");
            QCOMPARE(info->text().count('\n'), 4);
            QVERIFY(info->text().section('\n', 0, 0).size() <= 6 + 257);
            auto* botao = parte<QPushButton>("btn_confirmar");
            QVERIFY(janela->rect().contains(QRect(botao->mapTo(janela.data(), QPoint()), botao->size())));
        }
    }

    // A patient line longer than the label ends in "…" at its edge, cut
    // again to the new width when the dialog is resized; the tooltip keeps
    // the whole value.
    void linha_longa_cortada()
    {
        const std::string pasta = nova_pasta("linha_longa");
        const QString nome = QString(200, 'N') + "FIM";
        mirevo::testes::escrever_dicom(pasta + "/longo.dcm", paciente(nome.toStdString()));
        abrir(pasta);
        QVERIFY(QTest::qWaitForWindowExposed(janela.data()));
        QVERIFY(preview_e_esperar("longo.dcm"));
        auto* info = parte<QLabel>("info_preview");
        QString anterior;
        for (const QSize tamanho : {QSize(800, 500), QSize(1100, 500)}) {
            janela->resize(tamanho);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QString linha = linha_do_nome();
            QVERIFY2(linha.startsWith("Nome: NNN") && linha.endsWith(QChar(0x2026)), qPrintable(linha));
            QVERIFY(info->fontMetrics().horizontalAdvance(linha) <= info->contentsRect().width());
            QVERIFY(linha.size() > anterior.size());
            anterior = linha;
            QCOMPARE(info->text().section('\n', 2), QStringLiteral("Sexo: \n\nNascimento: "));
            QVERIFY(info->toolTip().contains(nome));
        }
    }

    // An exam CD copied to disk lists the images its DICOMDIR names, in the
    // directory's order and by relative path, even when the copy turned
    // every name to lower case; they preview and open like any entry.
    void cd_com_dicomdir_data()
    {
        QTest::addColumn<bool>("minusculas");
        QTest::newRow("como_gravado") << false;
        QTest::newRow("copiado_em_minusculas") << true;
    }
    void cd_com_dicomdir()
    {
        QFETCH(bool, minusculas);
        const std::string pasta = nova_pasta("cd");
        const std::vector<std::string> imagens{"DICOM/ST000000/IM000003", "DICOM/ST000000/IM000001",
                                               "DICOM/ST000001/IM000002"};
        mirevo::testes::escrever_cd(pasta, imagens, {paciente("TERCEIRA"), paciente("PRIMEIRA"), paciente("SEGUNDA")});
        criar_arquivo(pasta + "/LEIAME.TXT", "CD de exames");
        QStringList esperadas;
        for (const std::string& i : imagens) esperadas << QString::fromStdString(i);
        if (minusculas) {
            fs::rename(pasta + "/DICOMDIR", pasta + "/dicomdir");
            fs::rename(pasta + "/DICOM/ST000001", pasta + "/DICOM/st000001");
            fs::rename(pasta + "/DICOM", pasta + "/dicom");
            esperadas = QStringList{"dicom/ST000000/IM000003", "dicom/ST000000/IM000001", "dicom/st000001/IM000002"};
        }
        abrir(pasta);
        QTRY_VERIFY_WITH_TIMEOUT(janela->lista_completa(), espera_leitura);
        QStringList obtidas = imagens_da_arvore();
        obtidas.sort();
        esperadas.sort();
        QCOMPARE(obtidas, esperadas);
        QVERIFY(!parte<QLabel>("label_vazia")->isVisible());
        QVERIFY(preview_e_esperar(esperadas.at(2).toStdString()));
        QCOMPARE(linha_do_nome(), QStringLiteral("Nome: SEGUNDA"));
        QTest::keyClick(arvore(), Qt::Key_Return);
        QCOMPARE(QString::fromStdString(chamadas.at(0)), QString::fromStdString(pasta) + "/" + esperadas.at(2));
    }

    // A DICOMDIR whose links loop keeps the images it could place, and one
    // line under the tree says that some were left out.
    void cd_com_ligacao_quebrada()
    {
        const std::string pasta = nova_pasta("quebrado");
        auto plano = mirevo::testes::plano_ligado(2, 2);
        plano.registros[4].proximo.registro = 3;
        mirevo::testes::escrever_dicomdir(fs::path(pasta) / "DICOMDIR", plano);
        for (const char* imagem : {"IM0_0", "IM0_1", "IM1_0", "IM1_1"})
            mirevo::testes::escrever_dicom(fs::path(pasta) / imagem, paciente(imagem));
        abrir(pasta);
        QTRY_VERIFY_WITH_TIMEOUT(janela->lista_completa(), espera_leitura);
        QCOMPARE(arvore()->quantas_imagens(), 4);
        auto* aviso = parte<QLabel>("label_aviso");
        QVERIFY(aviso->isVisible());
        QVERIFY2(aviso->text().contains(QStringLiteral("ficaram de fora")), qPrintable(aviso->text()));
    }

    // While the search has found nothing yet, the list says it is searching;
    // a CD whose DICOMDIR names only absent images ends with the no-exam line.
    void cd_procurando_data()
    {
        QTest::addColumn<bool>("retido");
        QTest::newRow("durante") << true;
        QTest::newRow("ausentes") << false;
    }
    void cd_procurando()
    {
        QFETCH(bool, retido);
        apoio_leitura::leitor_retido leitor;
        QVERIFY(leitor.valido());
        const std::string pasta = nova_pasta("procurando");
        mirevo::testes::escrever_cd(pasta, {"DICOM/IM1", "DICOM/IM2"}, {paciente("A"), paciente("B")});
        fs::remove_all(pasta + "/DICOM");
        leitor.reter(retido);
        abrir(pasta, leitor.executavel());
        auto* aviso = parte<QLabel>("label_vazia");
        if (retido) {
            QTRY_COMPARE_WITH_TIMEOUT(leitor.retidos().size(), 1, espera_leitura);
            QCOMPARE(aviso->text(), QStringLiteral("Procurando…"));
            QVERIFY(!janela->lista_completa());
        } else {
            // The search for DICOM files that follows finds nothing: the
            // DICOMDIR itself is no exam.
            QTRY_VERIFY_WITH_TIMEOUT(janela->lista_completa(), espera_leitura);
            QCOMPARE(aviso->text(), QStringLiteral("Nenhum arquivo .dcm nesta pasta"));
        }
        QVERIFY(aviso->isVisible());
        QVERIFY(!arvore()->isVisible());
    }

    // A Referenced File ID becomes the path of a regular file inside the
    // folder, or nothing: a link is refused even when it stays inside.
    void referencia_dicomdir_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QString>("relativo");  // empty: refused
        QTest::newRow("simples") << QByteArray("DICOM\\IM1") << "DICOM/IM1";
        QTest::newRow("outra_caixa") << QByteArray("dicom\\im1") << "DICOM/IM1";
        QTest::newRow("um_nivel") << QByteArray("RAIZ") << "RAIZ";
        QTest::newRow("link_dentro") << QByteArray("DICOM\\ATALHO") << "";
        QTest::newRow("link_pasta_dentro") << QByteArray("ATALHO_DICOM\\IM1") << "";
        QTest::newRow("link_arquivo_fora") << QByteArray("IM9") << "";
        QTest::newRow("pasta_como_arquivo") << QByteArray("DICOM") << "";
        QTest::newRow("sobe") << QByteArray("..\\fora\\IM9") << "";
        QTest::newRow("sobe_no_meio") << QByteArray("DICOM\\..\\..\\fora\\IM9") << "";
        QTest::newRow("ponto") << QByteArray(".\\RAIZ") << "";
        QTest::newRow("absoluto") << QByteArray("\\etc\\passwd") << "";
        QTest::newRow("barra_dentro") << QByteArray("DICOM/IM1") << "";
        QTest::newRow("componente_vazio") << QByteArray("DICOM\\\\IM1") << "";
        QTest::newRow("vazio") << QByteArray("") << "";
        QTest::newRow("inexistente") << QByteArray("DICOM\\IM7") << "";
        QTest::newRow("link_para_fora") << QByteArray("SAIDA\\IM9") << "";
        QTest::newRow("arquivo_como_pasta") << QByteArray("RAIZ\\IM1") << "";
    }
    void referencia_dicomdir()
    {
        QFETCH(QByteArray, id);
        QFETCH(QString, relativo);
        const std::string raiz = nova_pasta("referencias");
        const std::string pasta = raiz + "/cd";
        fs::create_directories(pasta + "/DICOM");
        fs::create_directories(raiz + "/fora");
        criar_arquivo(pasta + "/DICOM/IM1");
        criar_arquivo(pasta + "/RAIZ");
        criar_arquivo(raiz + "/fora/IM9");
        fs::create_symlink("IM1", pasta + "/DICOM/ATALHO");
        fs::create_directory_symlink(raiz + "/fora", pasta + "/SAIDA");
        fs::create_directory_symlink("DICOM", pasta + "/ATALHO_DICOM");
        fs::create_symlink(raiz + "/fora/IM9", pasta + "/IM9");
        const auto obtido = mirevo::referencias_cd(pasta).caminho(id.toStdString());
        QCOMPARE(QString::fromStdString(obtido.value_or(std::string())), relativo);
    }

    // However many records name a folder, it is opened and listed once per
    // listing, in any letter case.
    void pasta_indexada_uma_vez_data()
    {
        QTest::addColumn<bool>("minusculas");
        QTest::newRow("mesma_caixa") << false;
        QTest::newRow("outra_caixa") << true;
    }
    void pasta_indexada_uma_vez()
    {
        QFETCH(bool, minusculas);
        const std::string pasta = nova_pasta("indice");
        fs::create_directories(pasta + "/dicom/st0");
        for (int i = 0; i < 50; ++i) criar_arquivo(pasta + "/dicom/st0/im" + std::to_string(i));
        apoio_leitura::observador_pasta observador(pasta + "/dicom/st0");
        QVERIFY(observador.valido());
        mirevo::referencias_cd referencias(pasta);
        for (int i = 0; i < 50; ++i) {
            const std::string id = minusculas ? "DICOM\\ST0\\IM" : "dicom\\st0\\im";
            QCOMPARE(QString::fromStdString(referencias.caminho(id + std::to_string(i)).value_or("")),
                     QString::fromStdString("dicom/st0/im" + std::to_string(i)));
        }
        QCOMPARE(observador.aberturas(), 1);
    }

    // A record through a link to a folder outside is refused without that
    // folder ever being opened or listed.
    void link_para_fora_nao_e_lido()
    {
        const std::string raiz = nova_pasta("link_fora");
        const std::string pasta = raiz + "/cd";
        fs::create_directories(pasta);
        fs::create_directories(raiz + "/fora");
        criar_arquivo(raiz + "/fora/passwd");
        fs::create_directory_symlink(raiz + "/fora", pasta + "/LDIR");
        apoio_leitura::observador_pasta observador(raiz + "/fora");
        QVERIFY(observador.valido());
        mirevo::referencias_cd referencias(pasta);
        for (const char* id : {"LDIR\\passwd", "ldir\\PASSWD", "LDIR"})
            QVERIFY(!referencias.caminho(id).has_value());
        QCOMPARE(observador.aberturas(), 0);
        QCOMPARE(observador.leituras(), 0);
    }

    // Without ".dcm" names or a usable DICOMDIR, the files that start like
    // a DICOM file are found down to three levels of sub-folders; text files,
    // links and deeper folders are left alone.
    void busca_sem_extensao_data()
    {
        QTest::addColumn<QString>("dicomdir");  // what a DICOMDIR file holds; empty: none
        QTest::newRow("sem_dicomdir") << "";
        QTest::newRow("dicomdir_danificado") << "isto não é um DICOMDIR";
    }
    void busca_sem_extensao()
    {
        QFETCH(QString, dicomdir);
        const std::string raiz = nova_pasta("busca");
        const std::string pasta = raiz + "/exames";
        fs::create_directories(pasta + "/serie/a/b/c");
        for (const char* nome : {"IMG1", "IMG2", "serie/IMG3", "serie/a/b/IMG4", "serie/a/b/c/IMG5"})
            mirevo::testes::escrever_dicom(pasta + "/" + nome, paciente(nome));
        mirevo::testes::escrever_dicom(raiz + "/FORA", paciente("FORA"));
        criar_arquivo(pasta + "/leia.txt", std::string(300, 'x'));
        criar_arquivo(pasta + "/curto", "DICM");
        fs::create_symlink(raiz + "/FORA", pasta + "/ATALHO");
        if (!dicomdir.isEmpty()) criar_arquivo(pasta + "/DICOMDIR", dicomdir.toStdString());
        abrir(pasta);
        QTRY_VERIFY_WITH_TIMEOUT(janela->lista_completa(), espera_leitura);
        QCOMPARE(imagens_da_arvore(), (QStringList{"IMG1", "IMG2", "serie/IMG3", "serie/a/b/IMG4"}));
        QVERIFY(preview_e_esperar("serie/a/b/IMG4"));
        QCOMPARE(linha_do_nome(), QStringLiteral("Nome: serie/a/b/IMG4"));
    }

    // The search stops at its bound of files examined.
    void busca_limitada()
    {
        const std::string pasta = nova_pasta("limite");
        for (int i = 0; i < 5; ++i) mirevo::testes::escrever_dicom(pasta + "/IM" + std::to_string(i), opcoes_fixture{});
        std::vector<std::string> achados;
        mirevo::buscar_dicom(pasta, [&](std::string r) { achados.push_back(std::move(r)); }, [] { return false; }, 3, 3);
        QCOMPARE(achados.size(), std::size_t(3));
        achados.clear();
        mirevo::buscar_dicom(pasta, [&](std::string r) { achados.push_back(std::move(r)); }, [] { return true; });
        QVERIFY(achados.empty());
    }

    // An exam CD reads as patients, studies by date, series by number and
    // images by instance number, whatever the DICOMDIR's order; the texts
    // come from its records, decoded from their character set. Only the
    // first series starts open.
    void cd_arvore()
    {
        const auto relativos = abrir_cd_exemplo(nova_pasta("arvore"));
        const QStringList esperadas{
            "SILVA ANA · ID 1001",
            "  05/01/2023 · RX TÓRAX",
            "    Série 1 · CR · PA · 2 imagens",
            "      Imagem 1 · IM000005",
            "      Imagem 2 · IM000004",
            "  10/03/2024 · TC CRÂNIO",
            "    Série 2 · CT · AXIAL · 3 imagens",
            "      Imagem 1 · IM000002",
            "      Imagem 2 · IM000003",
            "      Imagem 3 · IM000001",
            "    Série 3 · CT · TOPOGRAMA · 1 imagem",
            "      Imagem 1 · IM000000",
            "SOUZA JOSÉ · ID 2002",
            "  01/01/2024 · RM JOELHO",
            "    Série 1 · MR · CORONAL · 3 imagens",
            "      Imagem 1 · IM000010",
            "      Imagem 2 · IM000009",
            "      Imagem 10 · IM000008",
            "    Série 3 · MR · SAGITAL T1 · 2 imagens",
            "      Imagem 1 · IM000006",
            "      Imagem 2 · IM000007",
        };
        QCOMPARE(linhas_da_arvore(), esperadas);
        QStringList abertas;
        for (QTreeWidgetItemIterator it(arvore()); *it; ++it)
            if ((*it)->isExpanded()) abertas << (*it)->text(0);
        QStringList esperadas_abertas;
        for (int i : {0, 1, 2, 5, 12, 13}) esperadas_abertas << esperadas[i].trimmed();
        QCOMPARE(abertas, esperadas_abertas);
        QStringList na_ordem;
        for (int i : {5, 4, 2, 3, 1, 0, 10, 9, 8, 6, 7}) na_ordem << QString::fromStdString(relativos[std::size_t(i)]);
        QCOMPARE(imagens_da_arvore(), na_ordem);
        QVERIFY(!parte<QListWidget>("lista_arquivos")->isVisible());
    }

    // The filter keeps the series whose patient, description or modality
    // holds the text, in any letter case and with or without accents.
    void cd_filtro_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("series");  // their descriptions, in order
        QTest::newRow("vazio") << "" << QStringList{"PA", "AXIAL", "TOPOGRAMA", "CORONAL", "SAGITAL T1"};
        QTest::newRow("estudo_sem_acento") << "cranio" << QStringList{"AXIAL", "TOPOGRAMA"};
        QTest::newRow("estudo_com_acento") << "Crânio" << QStringList{"AXIAL", "TOPOGRAMA"};
        QTest::newRow("serie") << "axi" << QStringList{"AXIAL"};
        QTest::newRow("modalidade") << "mr" << QStringList{"CORONAL", "SAGITAL T1"};
        QTest::newRow("paciente") << "jose" << QStringList{"CORONAL", "SAGITAL T1"};
        QTest::newRow("id_do_paciente") << "1001" << QStringList{"PA", "AXIAL", "TOPOGRAMA"};
        // The words the rows show count too.
        QTest::newRow("numero_da_serie") << "série 3" << QStringList{"TOPOGRAMA", "SAGITAL T1"};
        QTest::newRow("numero_da_serie_sem_acento") << "SERIE 3" << QStringList{"TOPOGRAMA", "SAGITAL T1"};
        QTest::newRow("data_como_mostrada") << "10/03/2024" << QStringList{"AXIAL", "TOPOGRAMA"};
        QTest::newRow("mes_e_ano") << "01/2023" << QStringList{"PA"};
        QTest::newRow("imagem_pelo_numero") << "Imagem 10" << QStringList{"CORONAL"};
        QTest::newRow("imagem_pelo_arquivo") << "im000004" << QStringList{"PA"};
        QTest::newRow("nada") << "ultrassom" << QStringList{};
    }
    void cd_filtro()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, series);
        abrir_cd_exemplo(nova_pasta("filtro_cd"));
        QVERIFY(QTest::qWaitForWindowExposed(janela.data()));
        auto* filtro = parte<QLineEdit>("txt_filtro");
        QCOMPARE(filtro->placeholderText(), QStringLiteral("Filtrar"));
        QTest::keyClick(arvore(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(filtro->hasFocus());
        filtro->insert(texto);
        QStringList obtidas;
        for (const QString& linha : linhas_da_arvore())
            if (linha.startsWith("    Série")) obtidas << linha.section(" · ", 2, 2);
        QCOMPARE(obtidas, series);
        // Down from the filter goes to the first image it kept.
        QTest::keyClick(filtro, Qt::Key_Down);
        if (!series.isEmpty()) {
            QVERIFY(arvore()->hasFocus());
            QCOMPARE(arvore()->currentItem()->parent()->text(0).section(" · ", 2, 2), series.front());
        }
    }

    // Up and Down walk the images across series, opening the series they
    // enter; Left and Right close and open; Enter on a series opens its
    // first image.
    void cd_teclas_data()
    {
        QTest::addColumn<QList<int>>("teclas");
        QTest::addColumn<int>("selecionada");  // index in the DICOMDIR's order
        QTest::addColumn<bool>("abre");
        const int baixo = Qt::Key_Down, cima = Qt::Key_Up, esquerda = Qt::Key_Left, enter = Qt::Key_Return;
        QTest::newRow("primeira") << QList<int>{baixo} << 5 << false;
        QTest::newRow("cima_sem_selecao") << QList<int>{cima} << 5 << false;
        QTest::newRow("para_a_serie_seguinte") << QList<int>{baixo, baixo, baixo} << 2 << false;
        QTest::newRow("terceira_da_segunda_serie") << QList<int>{baixo, baixo, baixo, baixo, baixo, enter} << 1 << true;
        QTest::newRow("volta_a_serie_anterior") << QList<int>{baixo, baixo, baixo, cima} << 4 << false;
        QTest::newRow("fim") << QList<int>{int(Qt::Key_End)} << 7 << false;
        QTest::newRow("serie_abre_a_primeira") << QList<int>{baixo, baixo, baixo, baixo, esquerda, enter} << 2 << true;
        QTest::newRow("cima_no_topo_fica") << QList<int>{baixo, cima} << 5 << false;
    }
    void cd_teclas()
    {
        QFETCH(QList<int>, teclas);
        QFETCH(int, selecionada);
        QFETCH(bool, abre);
        const std::string pasta = nova_pasta("teclas_cd");
        const auto relativos = abrir_cd_exemplo(pasta);
        QVERIFY(QTest::qWaitForWindowExposed(janela.data()));
        const std::string esperado = mirevo::juntar_caminho(pasta, relativos[std::size_t(selecionada)]);
        for (int tecla : teclas) {
            if (janela.isNull()) break;
            QTest::keyClick(arvore(), Qt::Key(tecla));
        }
        if (abre) {
            QTRY_VERIFY(janela.isNull());
            QCOMPARE(chamadas, std::vector<std::string>{esperado});
            return;
        }
        QCOMPARE(janela->selecionado().value_or(""), esperado);
        QVERIFY(arvore()->currentItem()->isSelected());
        // What the keys reached is on show.
        for (QTreeWidgetItem* i = arvore()->currentItem()->parent(); i; i = i->parent()) QVERIFY(i->isExpanded());
    }

    // Left closes the series of the selected image, Right opens it again.
    void cd_esquerda_direita()
    {
        abrir_cd_exemplo(nova_pasta("esquerda_cd"));
        QTest::keyClick(arvore(), Qt::Key_Down);
        QTreeWidgetItem* serie = arvore()->currentItem()->parent();
        QTest::keyClick(arvore(), Qt::Key_Left);
        QCOMPARE(arvore()->currentItem(), serie);
        QTest::keyClick(arvore(), Qt::Key_Left);
        QVERIFY(!serie->isExpanded());
        QTest::keyClick(arvore(), Qt::Key_Right);
        QVERIFY(serie->isExpanded());
    }

    // An image the DICOMDIR names but the copy lacks shows greyed, says so,
    // and is passed over by the keys and never selected.
    void cd_arquivo_ausente()
    {
        const std::string pasta = nova_pasta("ausente_cd");
        const auto relativos = mirevo::testes::escrever_cd_exemplo(pasta);
        fs::remove(pasta + "/" + relativos[3]);
        abrir(pasta);
        QTRY_VERIFY_WITH_TIMEOUT(janela->lista_completa(), espera_leitura);
        QTreeWidgetItem* ausente = nullptr;
        for (QTreeWidgetItemIterator it(arvore()); *it; ++it)
            if ((*it)->text(0) == "Imagem 2 · IM000003") ausente = *it;
        QVERIFY(ausente);
        QVERIFY(!(ausente->flags() & Qt::ItemIsEnabled));
        QCOMPARE(ausente->toolTip(0), QStringLiteral("arquivo ausente no CD"));
        QVERIFY(!imagens_da_arvore().contains(QString::fromStdString(relativos[3])));
        for (int i = 0; i < 4; ++i) QTest::keyClick(arvore(), Qt::Key_Down);
        QCOMPARE(janela->selecionado().value_or(""), mirevo::juntar_caminho(pasta, relativos[1]));
        arvore()->scrollToItem(ausente);
        QTest::mouseClick(arvore()->viewport(), Qt::LeftButton, {}, arvore()->visualItemRect(ausente).center());
        QCOMPARE(janela->selecionado().value_or(""), mirevo::juntar_caminho(pasta, relativos[1]));
    }

    // A searched folder lists its files by folder, in natural order.
    void busca_ordem_natural()
    {
        const std::string pasta = nova_pasta("natural");
        fs::create_directories(pasta + "/b");
        fs::create_directories(pasta + "/a10");
        fs::create_directories(pasta + "/a2");
        for (const char* nome : {"IM10", "IM2", "IM1", "b/IM3", "a10/IM1", "a2/IM20", "a2/IM3"})
            mirevo::testes::escrever_dicom(pasta + "/" + nome, paciente(nome));
        abrir(pasta);
        QTRY_VERIFY_WITH_TIMEOUT(janela->lista_completa(), espera_leitura);
        QCOMPARE(linhas_da_arvore(), (QStringList{"IM1", "IM2", "IM10", "a2 · 2 imagens", "  IM3", "  IM20",
                                                  "a10 · 1 imagem", "  IM1", "b · 1 imagem", "  IM3"}));
    }

    void ordem_natural_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sinal");
        QTest::newRow("numeros_pelo_valor") << "IM2" << "IM10" << -1;
        QTest::newRow("zeros_a_esquerda_nao_contam") << "IM010" << "IM9" << 1;
        QTest::newRow("caixa_so_desempata") << "im1" << "IM2" << -1;
        QTest::newRow("desempate_pelos_bytes") << "IM1" << "im1" << -1;
        QTest::newRow("zeros_desempatam") << "IM02" << "IM2" << -1;
        QTest::newRow("prefixo_antes") << "IM" << "IM1" << -1;
        QTest::newRow("iguais") << "SE1/IM3" << "SE1/IM3" << 0;
        QTest::newRow("numero_longo") << "IM99999999999999999999999" << "IM100000000000000000000000" << -1;
    }
    void ordem_natural()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sinal);
        const auto sinal_de = [](int c) { return (c > 0) - (c < 0); };
        QCOMPARE(sinal_de(mirevo::comparar_natural(a.toStdString(), b.toStdString())), sinal);
        QCOMPARE(sinal_de(mirevo::comparar_natural(b.toStdString(), a.toStdString())), -sinal);
    }

    // An image's row that holds the text is kept with the rows above it,
    // without its sibling images.
    void cd_filtro_folha_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("numero_da_imagem") << "imagem 10"
                                          << QStringList{"SOUZA JOSÉ · ID 2002", "  01/01/2024 · RM JOELHO",
                                                         "    Série 1 · MR · CORONAL · 3 imagens",
                                                         "      Imagem 10 · IM000008"};
        QTest::newRow("nome_do_arquivo") << "IM000003"
                                         << QStringList{"SILVA ANA · ID 1001", "  10/03/2024 · TC CRÂNIO",
                                                        "    Série 2 · CT · AXIAL · 3 imagens",
                                                        "      Imagem 2 · IM000003"};
    }
    void cd_filtro_folha()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, linhas);
        abrir_cd_exemplo(nova_pasta("filtro_folha"));
        parte<QLineEdit>("txt_filtro")->setText(texto);
        QCOMPARE(linhas_da_arvore(), linhas);
    }

    // A row the filter hides is never left selected: the selection moves to
    // the first image kept, or goes, and then nothing is previewed or
    // opened and the list says that nothing was found. Enter, typed in the
    // filter, opens what stays selected.
    void cd_filtro_selecao_data()
    {
        QTest::addColumn<QList<int>>("teclas");  // on the tree, before the filter
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("selecionada");    // index in the DICOMDIR's order; -1: none
        const int baixo = Qt::Key_Down, esquerda = Qt::Key_Left;
        QTest::newRow("selecionada_fica") << QList<int>{baixo} << "tórax" << 5;
        QTest::newRow("oculta_vai_para_a_primeira_mantida") << QList<int>{baixo} << "joelho" << 10;
        QTest::newRow("sem_selecao_continua_sem") << QList<int>{} << "joelho" << -1;
        QTest::newRow("nada_casa") << QList<int>{baixo} << "ultrassom" << -1;
        QTest::newRow("nada_casa_sem_selecao") << QList<int>{} << "ultrassom" << -1;
        // A series stands for its first image that the filter keeps.
        QTest::newRow("serie_segue_a_imagem_mantida")
            << QList<int>{baixo, baixo, baixo, baixo, esquerda} << "imagem 2" << 3;
    }
    void cd_filtro_selecao()
    {
        QFETCH(QList<int>, teclas);
        QFETCH(QString, texto);
        QFETCH(int, selecionada);
        const std::string pasta = nova_pasta("filtro_selecao");
        const auto relativos = abrir_cd_exemplo(pasta);
        QVERIFY(QTest::qWaitForWindowExposed(janela.data()));
        for (int tecla : teclas) QTest::keyClick(arvore(), Qt::Key(tecla));
        auto* filtro = parte<QLineEdit>("txt_filtro");
        filtro->setFocus();
        filtro->insert(texto);
        for (const QTreeWidgetItem* item : arvore()->selectedItems())
            for (const QTreeWidgetItem* i = item; i; i = i->parent()) QVERIFY(!i->isHidden());
        const bool nada = texto == "ultrassom";
        QCOMPARE(parte<QLabel>("label_vazia")->isVisible(), nada);
        if (nada) QCOMPARE(parte<QLabel>("label_vazia")->text(), QStringLiteral("Nenhum exame encontrado"));
        QCOMPARE(arvore()->isVisible(), !nada);
        QVERIFY(filtro->isVisible());
        QCOMPARE(parte<QPushButton>("btn_confirmar")->isEnabled(), selecionada >= 0);
        if (selecionada < 0) {
            QVERIFY(!janela->selecionado());
            QVERIFY(arvore()->selectedItems().isEmpty());
            QCOMPARE(parte<QLabel>("img_preview")->text(), QStringLiteral("Selecione um arquivo"));
            QVERIFY(parte<QLabel>("info_preview")->text().isEmpty());
            QTest::keyClick(filtro, Qt::Key_Return);
            QVERIFY(!janela.isNull());
            QVERIFY(chamadas.empty());
            return;
        }
        const std::string esperado = mirevo::juntar_caminho(pasta, relativos[std::size_t(selecionada)]);
        QCOMPARE(janela->selecionado().value_or(""), esperado);
        QTest::keyClick(filtro, Qt::Key_Return);
        QTRY_VERIFY(janela.isNull());
        QCOMPARE(chamadas, std::vector<std::string>{esperado});
    }

    // A filter that found nothing, cleared, shows the tree again.
    void cd_filtro_desfeito()
    {
        abrir_cd_exemplo(nova_pasta("filtro_desfeito"));
        auto* filtro = parte<QLineEdit>("txt_filtro");
        filtro->setText(QStringLiteral("ultrassom"));
        QVERIFY(parte<QLabel>("label_vazia")->isVisibleTo(janela.data()));
        filtro->clear();
        QVERIFY(!parte<QLabel>("label_vazia")->isVisibleTo(janela.data()));
        QVERIFY(arvore()->isVisibleTo(janela.data()));
        QCOMPARE(imagens_da_arvore().size(), 11);
    }

    // Widening the browser widens the list or the tree with it.
    void largura_da_lista_data()
    {
        QTest::addColumn<int>("largura");  // of the browser
        QTest::addColumn<int>("minima");   // of the list's column
        QTest::addColumn<int>("maxima");
        QTest::newRow("padrao") << 800 << 300 << 306;
        QTest::newRow("larga") << 1300 << 480 << 520;
        QTest::newRow("estreita") << 500 << 300 << 300;
    }
    void largura_da_lista()
    {
        QFETCH(int, largura);
        QFETCH(int, minima);
        QFETCH(int, maxima);
        abrir_cd_exemplo(nova_pasta("largura"));
        janela->resize(largura, 500);
        QVERIFY(QTest::qWaitForWindowExposed(janela.data()));
        QTRY_COMPARE(janela->width(), std::max(largura, janela->minimumSizeHint().width()));
        const int obtida = parte<QFrame>("lista_frame")->width();
        QVERIFY2(obtida >= minima && obtida <= maxima, qPrintable(QString::number(obtida)));
        QCOMPARE(arvore()->width(), obtida - 10);
    }

    void preview_falha_sem_anterior()
    {
        const std::string pasta = nova_pasta("falha_primeira");
        criar_arquivo(pasta + "/ruim.dcm", "nada");
        abrir(pasta);
        QVERIFY(clicar_e_esperar(0));
        QCOMPARE(parte<QLabel>("img_preview")->text(), QStringLiteral("Erro no Preview"));
        QCOMPARE(parte<QLabel>("info_preview")->text(), QStringLiteral("Nome: \n\nSexo: \n\nNascimento: "));
    }
};

QTEST_MAIN(teste_navegador)
#include "teste_navegador.moc"
