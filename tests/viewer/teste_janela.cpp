// The main window: start state, commands, load, reset and failed loads.

#include "apoio.h"
#include "dicom_open_window.h"
#include "estilo_dica.h"
#include "item_imagem.h"
#include "slider_continuo.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <optional>

using apoio::janela_pronta;

namespace {

// Searches by visible text, so the menu title and the label must match to the character, including
// the five spaces before CTRL+O. A reworded label gives null here, not a wrong action.
QAction* acao_abrir(mirevo::visualizador::mirevo& janela)
{
    for (QAction* menu : janela.menuBar()->actions())
        if (menu->text() == "Arquivo" && menu->menu())
            for (QAction* a : menu->menu()->actions())
                if (a->text() == "Abrir DICOM...     CTRL+O")
                    return a;
    return nullptr;
}

// Any name other than the first three means zoom, so a misspelled row in a data table would
// quietly test the zoom slider.
slider_continuo* slider_por_nome(mirevo::visualizador::mirevo& janela, const QString& nome)
{
    if (nome == "brilho") return apoio::achar<slider_continuo>(janela, "slider_brilho");
    if (nome == "contraste") return apoio::achar<slider_continuo>(janela, "slider_contraste");
    if (nome == "nitidez") return apoio::achar<slider_continuo>(janela, "slider_nitidez");
    return apoio::achar<slider_continuo>(janela, "slider_zoom");
}

// Moves a slider to `valor` as a drag would, so that the window hears of it.
void mover(slider_continuo& s, double valor)
{
    // Turns the value into its share of the range and then into a step: brightness 40 in -100..100
    // is 140 / 200, or 0.7 of `passos`. It uses setValue because definir_valor is silent, as
    // sliders() checks. A slider already on that step emits nothing.
    s.setValue(static_cast<int>(
        std::lround((valor - s.minimo()) / (s.maximo() - s.minimo()) * slider_continuo::passos)));
    // Confirms that the value falls on a step. A failure leaves only this helper; the calling test
    // is marked as failed but runs on.
    QCOMPARE(s.valor(), valor);
}

// What the view model holds for the slider of that name.
double valor_na_vista(const mirevo::visualizador::mirevo& janela, const QString& nome)
{
    // Follows the same names as slider_por_nome, with zoom as the fallback again. The two must
    // change together, or a test would move one setting and read another.
    if (nome == "brilho") return janela.vista().brilho();
    if (nome == "contraste") return janela.vista().contraste();
    if (nome == "nitidez") return janela.vista().nitidez();
    return janela.vista().zoom();
}

// The button is found by its text anywhere below the window, and a changed caption gives null.
QPushButton* botao_resetar(mirevo::visualizador::mirevo& janela)
{
    for (auto* b : janela.findChildren<QPushButton*>())
        if (b->text() == "Resetar Vista")
            return b;
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the rows for the slot
// it is named after. Each test builds its own window, so no state passes from one to the next.
// Where dialogs are recorded, the recorder is declared before the window, so it is there first and
// outlives it.
class teste_janela : public QObject {
    Q_OBJECT

private slots:
    void estado_inicial()
    {
        auto j = janela_pronta();
        QVERIFY(j);
        QCOMPARE(j->windowTitle(), QString("Mirevo - Versão 1.00"));
        QCOMPARE(apoio::achar<QLabel>(*j, "label_zoom_pct")->text(), QString("Zoom: 100%"));
        QCOMPARE(apoio::achar<QPlainTextEdit>(*j, "txt_metadados")->toPlainText(), QString());
        // The summary box accepts typing, and this pins that down: making it read-only would fail
        // here.
        QVERIFY(!apoio::achar<QPlainTextEdit>(*j, "txt_metadados")->isReadOnly());
        QCOMPARE(apoio::achar<QFrame>(*j, "painel_lateral")->width(), 320);
        QVERIFY(!j->dados_exame());
        QVERIFY(!j->pixel_original());
        QCOMPARE(j->vista().zoom(), 1.0);
        // Without an exam the spacing is 1.0 for both rows and columns, the same pair that carga()
        // expects from an exam that states none.
        QCOMPARE(j->vista().espacamento(), std::make_pair(1.0, 1.0));
        // The scale is optional and stays empty until an image is loaded, so code that reads it
        // must check first.
        QVERIFY(!j->vista().escala_atual());
        QCOMPARE(apoio::quantidade_itens(*j), 0);
        QCOMPARE(apoio::achar<tela>(*j, "canvas")->backgroundBrush().color(), QColor("black"));
        QCOMPARE(apoio::achar<QPushButton>(*j, "btn_atalho_abrir")->text(), QString::fromUtf8("\U0001F4C2"));
        QCOMPARE(apoio::achar<QPushButton>(*j, "btn_atalho_abrir")->size(), QSize(30, 30));
        QCOMPARE(apoio::achar<QPushButton>(*j, "btn_atalho_doacao")->text(), QString("$$"));
        QCOMPARE(apoio::achar<QFrame>(*j, "separador")->size(), QSize(2, 25));
    }

    void dicas_data()
    {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("texto");
        QTest::newRow("abrir") << "abrir" << "Abrir DICOM...     CTRL+O";
        QTest::newRow("doacao") << "doacao" << "Doação";
    }
    void dicas()
    {
        QFETCH(QString, botao);
        QFETCH(QString, texto);
        auto j = janela_pronta();
        QPushButton* b = botao == "abrir" ? apoio::achar<QPushButton>(*j, "btn_atalho_abrir") : apoio::achar<QPushButton>(*j, "btn_atalho_doacao");
        QCOMPARE(b->toolTip(), texto);
        // The delay, in milliseconds, is asked of the button's own style with the button as the
        // widget, so an answer that depends on either one is what gets checked.
        QCOMPARE(b->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, b), 500);
    }

    // The CTRL+O in the label is only text. The key itself is covered by the ctrl_o row of
    // rotas_abrir, and a second shortcut for the same key in one window is ambiguous to Qt.
    void menu_sem_atalho()
    {
        auto j = janela_pronta();
        QAction* a = acao_abrir(*j);
        QVERIFY(a);
        QVERIFY(a->shortcut().isEmpty());
    }

    // Each row gives both ends of the range and the starting value. Brightness and contrast start
    // inside their range, while sharpness and zoom start at its lower end.
    void sliders_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<double>("de");
        QTest::addColumn<double>("para");
        QTest::addColumn<double>("padrao");
        QTest::newRow("brilho") << "brilho" << -100.0 << 100.0 << 0.0;
        QTest::newRow("contraste") << "contraste" << 0.1 << 3.0 << 1.0;
        QTest::newRow("nitidez") << "nitidez" << 0.0 << 5.0 << 0.0;
        QTest::newRow("zoom") << "zoom" << 1.0 << 8.0 << 1.0;
    }
    void sliders()
    {
        QFETCH(QString, nome);
        QFETCH(double, de);
        QFETCH(double, para);
        QFETCH(double, padrao);
        auto j = janela_pronta();
        slider_continuo* s = slider_por_nome(*j, nome);
        QCOMPARE(s->minimo(), de);
        QCOMPARE(s->maximo(), para);
        QCOMPARE(s->valor(), padrao);
        // The slider works in whole steps, and 1000 of them keep each move small: at most 0.2 for
        // brightness and 0.0029 for contrast.
        QVERIFY(s->maximum() - s->minimum() >= 1000);

        // The spy is connected before the calls to definir_valor, so that a signal from either of
        // them would be counted.
        QSignalSpy avisos(s, &slider_continuo::valor_alterado);
        s->definir_valor(para);
        QCOMPARE(s->valor(), para);
        // Going back to the lower end matters for the next part: a slider already at its maximum
        // would not move on SliderToMaximum and would emit nothing.
        s->definir_valor(de);
        QCOMPARE(avisos.count(), 0);

        // A user's move reports once, and the far end is the exact bound.
        s->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(avisos.count(), 1);
        QCOMPARE(avisos.at(0).at(0).toDouble(), para);
        QCOMPARE(s->valor(), para);
        // The move must also arrive in the view model, which shows that the window listens to this
        // slider.
        QCOMPARE(valor_na_vista(*j, nome), para);
    }

    void rotas_abrir_data()
    {
        QTest::addColumn<QString>("rota");
        QTest::newRow("menu") << "menu";
        QTest::newRow("ctrl_o") << "ctrl_o";
        QTest::newRow("botao") << "botao";
    }
    void rotas_abrir()
    {
        QFETCH(QString, rota);
        apoio::dialogos_gravados dialogos;
        auto j = janela_pronta();
        // Keyboard shortcuts depend on the active window, so the test waits for activation before
        // sending Ctrl+O.
        j->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(j.get()));
        if (rota == "menu")
            acao_abrir(*j)->trigger();
        else if (rota == "ctrl_o")
            QTest::keyClick(j.get(), Qt::Key_O, Qt::ControlModifier);
        else
            QTest::mouseClick(apoio::achar<QPushButton>(*j, "btn_atalho_abrir"), Qt::LeftButton);
        // Whatever the route, the folder is asked for exactly once. A key bound twice or a click
        // handled twice would show here as 2.
        QCOMPARE(dialogos.pedidos_pasta, 1);
        // Cancelled: nothing opens.
        QVERIFY(!j->findChild<dicom_open_window*>());
    }

    void pasta_escolhida_abre_navegador()
    {
        apoio::dialogos_gravados dialogos;
        QTemporaryDir pasta;
        // With an answer set, the recorded folder dialog acts as if the user had chosen this
        // folder; rotas_abrir leaves it empty, which counts as cancelling.
        dialogos.resposta_pasta = pasta.path();
        auto j = janela_pronta();
        QTest::mouseClick(apoio::achar<QPushButton>(*j, "btn_atalho_abrir"), Qt::LeftButton);
        auto* navegador = j->findChild<dicom_open_window*>();
        QVERIFY(navegador);
        // The browser must be a child of the window: findChild depends on it, and Qt then deletes
        // the browser with the window.
        QCOMPARE(navegador->parent(), j.get());
        navegador->close();
        // The chooser opens again where the browser last did.
        dialogos.resposta_pasta.clear();
        QTest::mouseClick(apoio::achar<QPushButton>(*j, "btn_atalho_abrir"), Qt::LeftButton);
        // One entry for each dialog shown: the first had no starting folder, the second starts in
        // the folder chosen before, even though that second dialog was cancelled.
        QCOMPARE(dialogos.pastas_iniciais, (QStringList{QString(), pasta.path()}));
    }

    void doacao()
    {
        apoio::dialogos_gravados dialogos;
        auto j = janela_pronta();
        QTest::mouseClick(apoio::achar<QPushButton>(*j, "btn_atalho_doacao"), Qt::LeftButton);
        QCOMPARE(dialogos.informacoes.size(), 1);
        // The recorder joins title and text with a bar, so the first part is the title and the
        // second is the message.
        const QStringList partes = dialogos.informacoes.at(0).split('|');
        QCOMPARE(partes.at(0), QString("Doação"));
        const QStringList linhas = partes.at(1).split('\n');
        QCOMPARE(linhas.size(), 6);
        QCOMPARE(linhas.at(0), QString("Ajude a manter este app!"));
        QCOMPARE(linhas.at(1), QString());
        QCOMPARE(linhas.at(2), QString("Envie um PIX de qualquer valor no CPF:"));
        // Only the shape of the number is checked, three groups of three digits and then two, so
        // the test does not repeat its value.
        QVERIFY(QRegularExpression("^\\d{3}\\.\\d{3}\\.\\d{3}-\\d{2}$").match(linhas.at(3)).hasMatch());
        QCOMPARE(linhas.at(4), QString());
        QVERIFY(!linhas.at(5).isEmpty());
        // Comparing the line with its own upper-case form requires capitals without fixing the
        // wording. The check before it is needed because an empty line would pass this one.
        QCOMPARE(linhas.at(5), linhas.at(5).toUpper());
    }

    void ajuste_sem_exame_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("brilho") << "brilho";
        QTest::newRow("contraste") << "contraste";
        QTest::newRow("nitidez") << "nitidez";
        QTest::newRow("zoom") << "zoom";
    }
    void ajuste_sem_exame()
    {
        QFETCH(QString, nome);
        auto j = janela_pronta();
        // A page step upward moves each of the four sliders, since none of them starts at its
        // maximum.
        slider_por_nome(*j, nome)->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(apoio::quantidade_itens(*j), 0);
        QVERIFY(!j->item_imagem_exibido());
        QVERIFY(!j->vista().escala_atual());
    }

    // Reset must work both with and without an exam: the controls go back either way, but only a
    // loaded exam has a picture to draw again.
    void resetar_data()
    {
        QTest::addColumn<bool>("com_exame");
        QTest::newRow("sem_exame") << false;
        QTest::newRow("com_exame") << true;
    }
    void resetar()
    {
        QFETCH(bool, com_exame);
        apoio::dialogos_gravados dialogos;
        QTemporaryDir pasta;
        auto j = janela_pronta();
        if (com_exame)
            QVERIFY(apoio::carregar(*j, apoio::escrever(pasta, "a.dcm", apoio::cinza(200, 200))));
        QVERIFY2(dialogos.erros.isEmpty(), qPrintable(dialogos.erros.join(';')));
        // All four settings leave their defaults first: brightness goes to 100, contrast to 0.1,
        // sharpness to 5 and zoom up one page. A setting left at its default would pass the checks
        // below even if the reset skipped it.
        apoio::achar<slider_continuo>(*j, "slider_brilho")->triggerAction(QAbstractSlider::SliderToMaximum);
        apoio::achar<slider_continuo>(*j, "slider_contraste")->triggerAction(QAbstractSlider::SliderToMinimum);
        apoio::achar<slider_continuo>(*j, "slider_nitidez")->triggerAction(QAbstractSlider::SliderToMaximum);
        apoio::achar<slider_continuo>(*j, "slider_zoom")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QVERIFY(j->vista().zoom() > 1.0);
        // Kept so that the test can tell whether the reset put a new item on the canvas.
        const auto antes = j->item_imagem_exibido();

        QTest::mouseClick(botao_resetar(*j), Qt::LeftButton);

        QCOMPARE(apoio::achar<slider_continuo>(*j, "slider_brilho")->valor(), 0.0);
        QCOMPARE(apoio::achar<slider_continuo>(*j, "slider_contraste")->valor(), 1.0);
        QCOMPARE(apoio::achar<slider_continuo>(*j, "slider_nitidez")->valor(), 0.0);
        QCOMPARE(apoio::achar<slider_continuo>(*j, "slider_zoom")->valor(), 1.0);
        // The sliders and the view model are checked separately because definir_valor emits no
        // signal: a reset that only moved the sliders would leave the old values in the view
        // model.
        QCOMPARE(j->vista().zoom(), 1.0);
        QCOMPARE(j->vista().brilho(), 0.0);
        QCOMPARE(j->vista().contraste(), 1.0);
        QCOMPARE(j->vista().nitidez(), 0.0);
        QCOMPARE(apoio::achar<QLabel>(*j, "label_zoom_pct")->text(), QString("Zoom: 100%"));
        if (com_exame) {
            QVERIFY(j->item_imagem_exibido() != antes);
            // An image of 200 x 200 fits the 420 canvas at scale 400 / 200 = 2, so at zoom 1 it
            // measures 400 x 400.
            QCOMPARE(apoio::imagem(*j)->boundingRect(), QRectF(0, 0, 400, 400));
            QString diferenca;
            QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));
        } else {
            QCOMPARE(apoio::quantidade_itens(*j), 0);
        }
        QVERIFY(dialogos.erros.isEmpty());
    }

    void carga_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("colunas");
        QTest::addColumn<QString>("fotometrica");
        QTest::addColumn<QString>("espacamento");
        QTest::addColumn<double>("linha_mm");
        QTest::addColumn<double>("coluna_mm");
        QTest::addColumn<QRect>("desenho");  // position and size on the canvas
        QTest::addColumn<double>("escala");
        // Canvas 420 x 420: fit scale min(400 / columns, 400 / rows).
        QTest::newRow("quadrada") << 200 << 200 << "MONOCHROME2" << "0.5\\0.25" << 0.5 << 0.25
                                  << QRect(10, 10, 400, 400) << 2.0;
        // The scale is min(400 / 67, 400 / 41) = 5.97, set by the width. The height 41 * 5.97 =
        // 244.8 is cut to 244, and the top is (420 - 244) / 2 = 88.
        QTest::newRow("larga_impar") << 41 << 67 << "MONOCHROME2" << "" << 1.0 << 1.0
                                     << QRect(10, 88, 400, 244) << 400.0 / 67;
        // Here the height decides: min(400 / 50, 400 / 160) = 2.5, so the width is 125. The left
        // edge (420 - 125) / 2 = 147.5 is expected at 148. A single spacing value counts for both
        // rows and columns.
        QTest::newRow("alta") << 160 << 50 << "MONOCHROME2" << "0.7" << 0.7 << 0.7
                              << QRect(148, 10, 125, 400) << 2.5;
        // The scale is 400 / 33 = 12.12. The height 21 * 12.12 = 254.5 is cut to 254, and the top
        // is (420 - 254) / 2 = 83.
        QTest::newRow("rgb_impar") << 21 << 33 << "RGB" << "1.5\\2" << 1.5 << 2.0
                                   << QRect(10, 83, 400, 254) << 400.0 / 33;
    }
    void carga()
    {
        QFETCH(int, linhas);
        QFETCH(int, colunas);
        QFETCH(QString, fotometrica);
        QFETCH(QString, espacamento);
        QFETCH(double, linha_mm);
        QFETCH(double, coluna_mm);
        QFETCH(QRect, desenho);
        QFETCH(double, escala);
        apoio::dialogos_gravados dialogos;
        QTemporaryDir pasta;
        auto opcoes = apoio::cinza(linhas, colunas, espacamento.toStdString());
        if (fotometrica == "RGB") {
            opcoes.fotometrica = "RGB";
            opcoes.bits_alocados = opcoes.bits_armazenados = 8;
        }
        auto j = janela_pronta();
        QVERIFY(apoio::carregar(*j, apoio::escrever(pasta, "exame.dcm", opcoes)));

        QVERIFY2(dialogos.erros.isEmpty(), qPrintable(dialogos.erros.join(';')));
        QVERIFY(j->dados_exame() && j->pixel_original());
        // The order is row spacing first, then column spacing, as in the text of the exam; rows
        // with two different values catch a swap.
        QCOMPARE(j->vista().espacamento(), std::make_pair(linha_mm, coluna_mm));
        QCOMPARE(*j->vista().escala_atual(), escala);
        const item_imagem* item = apoio::imagem(*j);
        QVERIFY(item);
        QCOMPARE(QRect(item->pos().toPoint(), item->boundingRect().size().toSize()), desenho);
        QCOMPARE(apoio::quantidade_itens(*j), 1);
        // The view model must hold the same rectangle that the canvas draws. Comparing with a
        // filled optional also fails when there are no limits at all.
        QCOMPARE(j->vista().limites(), std::optional(mirevo::retangulo{desenho.x(), desenho.y(), desenho.width(), desenho.height()}));
        const QString resumo = apoio::achar<QPlainTextEdit>(*j, "txt_metadados")->toPlainText();
        QVERIFY(resumo.startsWith("--- DADOS DO EXAME ---\n\n"));
        // A missing spacing is shown as N/A, although the view model works with 1.0 in that case.
        QVERIFY(resumo.contains(QString("Espaçamento: %1\n").arg(espacamento.isEmpty() ? "N/A" : espacamento)));
        QVERIFY(resumo.contains(QString("Resolução: %1 x %2\n").arg(linhas).arg(colunas)));
        QString diferenca;
        QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));
    }

    // The summary never wraps: each of its rows is one line on screen, and a
    // long value scrolls sideways instead.
    void resumo_sem_quebra()
    {
        apoio::dialogos_gravados dialogos;
        QTemporaryDir pasta;
        auto opcoes = apoio::cinza(16, 16);
        QString descricao;
        for (int i = 0; i < 40; ++i) descricao += "PALAVRA ";
        // The description has 40 words of 8 characters, 320 in all, far wider than the side panel;
        // the short name gives an ordinary row next to it.
        opcoes.elementos = {{"StudyDescription", descricao.toStdString()}, {"PatientName", "CURTO"}};
        auto j = janela_pronta();
        QVERIFY(apoio::carregar(*j, apoio::escrever(pasta, "exame.dcm", opcoes)));
        // Makes sure the long value reached the box, since a shortened one would make the line
        // counts below prove nothing.
        QVERIFY(apoio::achar<QPlainTextEdit>(*j, "txt_metadados")->toPlainText().contains("PALAVRA PALAVRA"));
        // Pending layout requests are delivered now, so that the widgets have their final sizes
        // before anything is measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QTextDocument* documento = apoio::achar<QPlainTextEdit>(*j, "txt_metadados")->document();
        // Each text block is one row of the summary, and a wrapped one would have two or more
        // lines. Zero is accepted because a block that has not been laid out yet reports no lines.
        for (QTextBlock bloco = documento->begin(); bloco.isValid(); bloco = bloco.next())
            QVERIFY2(bloco.layout()->lineCount() <= 1, qPrintable(bloco.text()));
        QVERIFY(apoio::achar<QPlainTextEdit>(*j, "txt_metadados")->horizontalScrollBar()->maximum() > 0);
    }

    // A zoomed image spans many tiles; after a pan and a sharpened, brighter
    // render the canvas still shows exactly the full render's pixels.
    void tiles_iguais_ao_render_completo_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("arraste");
        QTest::addColumn<int>("passos_nitidez");
        QTest::newRow("zoom_3.7") << 3.7 << QPoint(0, 0) << 0;
        QTest::newRow("zoom_3.7_pan_nitidez") << 3.7 << QPoint(-300, -170) << 2;
        // The drag of 5000 on each axis is far longer than the canvas, to take the view to the
        // border of the image.
        QTest::newRow("zoom_8_borda") << 8.0 << QPoint(5000, 5000) << 5;
    }
    void tiles_iguais_ao_render_completo()
    {
        QFETCH(double, zoom);
        QFETCH(QPoint, arraste);
        QFETCH(int, passos_nitidez);
        apoio::dialogos_gravados dialogos;
        QTemporaryDir pasta;
        auto j = janela_pronta();
        // At 97 x 131 the fit scale is 400 / 131, not a whole number, so the picture is truly
        // resampled and a tile computed with a slightly wrong offset would differ.
        QVERIFY(apoio::carregar(*j, apoio::escrever(pasta, "a.dcm", apoio::cinza(97, 131))));
        QVERIFY2(dialogos.erros.isEmpty(), qPrintable(dialogos.erros.join(';')));
        j->zoom_pelo_slider(zoom);
        // The first row has a zero drag: it starts and ends at the same point and leaves the view
        // where the zoom put it.
        apoio::arrastar(*j, Qt::LeftButton, QPointF(200, 200), QPointF(200, 200) + arraste);
        mover(*apoio::achar<slider_continuo>(*j, "slider_nitidez"), passos_nitidez);
        // Brightness changes in every row, so there is a new render after the pan even where
        // sharpness stays at 0 and its slider does not move.
        mover(*apoio::achar<slider_continuo>(*j, "slider_brilho"), 40);
        QString diferenca;
        QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));
    }

    // A load that fails must change nothing. The rows differ in how far a load can get, from a
    // path that does not exist to a readable exam without pixels.
    void falha_atomica_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("nao_dicom") << "nao_dicom";
        QTest::newRow("sem_pixels") << "sem_pixels";
        QTest::newRow("inexistente") << "inexistente";
        QTest::newRow("subpasta_com_nome_dcm") << "subpasta";
        QTest::newRow("laco_de_links") << "laco";
    }
    void falha_atomica()
    {
        QFETCH(QString, tipo);
        apoio::dialogos_gravados dialogos;
        QTemporaryDir pasta;
        auto j = janela_pronta();
        // A good exam is loaded and its view changed before the snapshot. Against a fresh window,
        // a failure that resets brightness or position would go unnoticed.
        QVERIFY(apoio::carregar(*j, apoio::escrever(pasta, "bom.dcm", apoio::cinza(200, 200, "0.5\\0.25"))));
        apoio::rodar(*j, 120);
        apoio::achar<slider_continuo>(*j, "slider_brilho")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        apoio::arrastar(*j, Qt::LeftButton, QPointF(100, 100), QPointF(130, 90));
        QVERIFY(dialogos.erros.isEmpty());
        const apoio::retrato antes = apoio::retrato::de(*j);
        const QPoint deslocamento = apoio::achar<tela>(*j, "canvas")->deslocamento();

        // No branch below handles "inexistente": for that row the path is simply never created.
        QString caminho = pasta.filePath("ruim.dcm");
        if (tipo == "nao_dicom") {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("isto nao e um exame");
        } else if (tipo == "sem_pixels") {
            // Size and spacing differ from the good exam, 8 x 8 and 2\2 against 200 x 200 and
            // 0.5\0.25, so any value taken over before the missing pixels are noticed shows in the
            // comparison.
            auto o = apoio::cinza(8, 8, "2\\2");
            o.sem_pixels = true;
            apoio::escrever(pasta, "ruim.dcm", o);
        } else if (tipo == "subpasta") {
            QVERIFY(QDir(pasta.path()).mkdir("ruim.dcm"));
        } else if (tipo == "laco") {
            // The link points to its own name in the same folder, so following it never reaches a
            // file.
            QVERIFY(QFile::link("ruim.dcm", caminho));
        }
        // True here means only that the load came to an end, not that it succeeded; the failure is
        // read from the recorded errors.
        QVERIFY(apoio::carregar(*j, caminho));

        QCOMPARE(dialogos.erros.size(), 1);
        const QStringList partes = dialogos.erros.at(0).split('|');
        QCOMPARE(partes.at(0), QString("Erro"));
        // "Erro: " has 6 characters, so a longer first line means that a reason follows it.
        QVERIFY2(partes.at(1).startsWith("Erro: ") && partes.at(1).size() > 6, qPrintable(partes.at(1)));
        // Everything after the first line break must be the base name alone, without the folder.
        QCOMPARE(partes.at(1).section('\n', 1), QString("Arquivo: ruim.dcm"));
        QVERIFY(apoio::retrato::de(*j) == antes);
        QCOMPARE(apoio::achar<tela>(*j, "canvas")->deslocamento(), deslocamento);
    }

    // The box says which file failed: its base name on one line, cut in the
    // middle when long, so that its start and its end can still be read.
    void erro_nomeia_o_arquivo_data()
    {
        QTest::addColumn<QByteArray>("nome");
        QTest::addColumn<QString>("comeco");  // of the name as shown
        QTest::addColumn<QString>("fim");
        QTest::addColumn<bool>("cortado");
        QTest::newRow("curto") << QByteArray("IM000007") << "IM000007" << "IM000007" << false;
        // The name has 6 + 200 + 14 = 220 bytes, which still fits the usual limit of 255 for a
        // file name but is far too wide for the box.
        QTest::newRow("longo") << "serie_" + QByteArray(200, 'x') + "_quadro_12.dcm" << "serie_xx"
                               << "xx_quadro_12.dcm" << true;
        // A line break in the name is shown as U+FFFD, because a real one would add a third line
        // to the message.
        QTest::newRow("quebra_de_linha") << QByteArray("a\nb.dcm") << "a\uFFFDb.dcm" << "a\uFFFDb.dcm" << false;
        // A message box may take text with tags for rich text; the tag must appear as typed
        // instead of turning the name italic.
        QTest::newRow("parece_html") << QByteArray("<i>italico.dcm") << "<i>italico.dcm" << "<i>italico.dcm"
                                     << false;
    }
    void erro_nomeia_o_arquivo()
    {
        QFETCH(QByteArray, nome);
        QFETCH(QString, comeco);
        QFETCH(QString, fim);
        QFETCH(bool, cortado);
        apoio::dialogos_gravados dialogos;
        QTemporaryDir pasta;
        auto j = janela_pronta();
        // The path is joined as bytes, the form carregar_exame_direto takes, and decoded only for
        // QFile.
        const std::string caminho = apoio::em_bytes(pasta.path()) + "/" + nome.toStdString();
        QFile f(QFile::decodeName(QByteArray::fromStdString(caminho)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("isto nao e um exame");
        // Closing writes the buffered bytes to disk before the load reads the file.
        f.close();
        // The spy must exist before the load starts. Its wait only counts a signal that arrives
        // while waiting, so the load has to finish later, through the event loop, and not inside
        // the call.
        QSignalSpy terminada(j.get(), &mirevo::visualizador::mirevo::carga_terminada);
        j->carregar_exame_direto(caminho);
        QVERIFY(terminada.wait(60000));

        QCOMPARE(dialogos.erros.size(), 1);
        // Takes all that follows the title, so a bar inside the message would not cut it short.
        const QStringList linhas = dialogos.erros.at(0).section('|', 1).split('\n');
        QCOMPARE(linhas.size(), 2);
        QCOMPARE(linhas.at(0), QString("Erro: o arquivo não é um DICOM válido"));
        QVERIFY2(linhas.at(1).startsWith("Arquivo: " + comeco) && linhas.at(1).endsWith(fim),
                 qPrintable(linhas.at(1)));
        // The ellipsis character must appear when the name was cut and must be absent when it was
        // shown whole.
        QCOMPARE(linhas.at(1).contains(QChar(0x2026)), cortado);
        const QString mostrado = linhas.at(1).mid(QString("Arquivo: ").size());
        // The limit is a width in pixels, measured with the message box font, and not a number of
        // characters. It holds for the short names too.
        QVERIFY(QFontMetrics(QApplication::font("QMessageBox")).horizontalAdvance(mostrado) <= 280);
    }

    // An empty path returns without starting a load: right after the call nothing is running, no
    // error was shown and no exam is set.
    void caminho_vazio_nao_faz_nada()
    {
        apoio::dialogos_gravados dialogos;
        auto j = janela_pronta();
        j->carregar_exame_direto(std::string());
        QVERIFY(!j->carregando());
        QVERIFY(dialogos.erros.isEmpty());
        QVERIFY(!j->dados_exame());
    }
};

// Provides main() with the application object that widgets need. The generated include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(teste_janela)
#include "teste_janela.moc"
