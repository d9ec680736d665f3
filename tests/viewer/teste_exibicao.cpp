// The display selector in the window: what it offers for a file, a window
// and a preset on the canvas, the default picture back after a reset, the
// window dragged with the middle button and the value under the pointer.

#include "apoio.h"
#include "textos_janela.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include <cmath>
#include <limits>
#include <utility>

namespace {

using opcoes_fixture = mirevo::testes::opcoes_fixture;

// Builds a small 12-bit CT exam. The order of its elements is a contract: the tests overwrite them
// by position, so 0 must stay Modality, 1 the slope, 2 the intercept, 3 the window centre and 4
// the window width. New elements go at the end, as the explanation test does with its two.
opcoes_fixture tomografia(std::vector<std::int64_t> amostras = {})
{
    opcoes_fixture o = apoio::cinza(64, 64);
    o.bits_armazenados = 12;
    o.amostras = std::move(amostras);
    o.elementos = {{"Modality", "CT"}, {"RescaleSlope", "1"}, {"RescaleIntercept", "-1024"},
                   {"WindowCenter", "40"}, {"WindowWidth", "400"}};
    return o;
}

// A test window that can also work the display selector. Entries are found by their visible text,
// so a renamed entry has to be renamed in the tests too.
struct com_exame : apoio::janela_de_teste {
    // Gives -1 when the selector has no entry of that name, which the drag test uses to show that
    // "Personalizada" is gone after a new load.
    int indice(const QString& nome) const { return apoio::achar<QComboBox>(*janela, "combo_exibicao")->findText(nome); }
    // As the user's pick arrives from the list.
    void escolher(const QString& nome)
    {
        // Sets the index from code, which Qt allows even for a disabled entry.
        apoio::achar<QComboBox>(*janela, "combo_exibicao")->setCurrentIndex(indice(nome));
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal
        // is sent by hand. Without it the pick would look like a change made by the program.
        emit apoio::achar<QComboBox>(*janela, "combo_exibicao")->activated(indice(nome));
    }
};

// Lists the texts of the entries a user could pick, in selector order. The cast holds as long as
// the selector keeps QComboBox's own model, a QStandardItemModel; a selector given another kind of
// model would need another way to read the enabled flag.
QStringList habilitadas(const QComboBox& combo)
{
    const auto* modelo = static_cast<const QStandardItemModel*>(combo.model());
    QStringList saida;
    for (int i = 0; i < combo.count(); ++i)
        if (modelo->item(i)->isEnabled()) saida << combo.itemText(i);
    return saida;
}

// Renders the canvas viewport to an image, so two states can be compared by their pixels with
// QImage's == and !=.
QImage tela_mostrada(mirevo::visualizador::mirevo& janela)
{
    return apoio::achar<tela>(janela, "canvas")->viewport()->grab().toImage();
}

} // namespace

class teste_exibicao : public QObject {
    Q_OBJECT

private slots:
    void opcoes_conforme_o_arquivo_data()
    {
        QTest::addColumn<QString>("modalidade");
        QTest::addColumn<bool>("com_janela");
        QTest::addColumn<QStringList>("esperadas");
        const QStringList predefinidas{"Cérebro (80/40)", "Partes moles (400/40)", "Pulmão (1500/\u2212600)",
                                       "Osso (2000/300)", "Mediastino (350/50)"};
        // The two fixed entries come first and the CT presets follow, so the order of the list is
        // tested as well as its content.
        QTest::newRow("tc") << "CT" << true << QStringList{"Padrão (mín–máx)", "Janela do arquivo"} + predefinidas;
        QTest::newRow("rm_sem_janela") << "MR" << false << QStringList{"Padrão (mín–máx)"};
        // A window in the file enables its own entry for any of these modalities, while the
        // presets, being in HU, stay with the CT row.
        QTest::newRow("rm_com_janela") << "MR" << true << QStringList{"Padrão (mín–máx)", "Janela do arquivo"};
    }
    void opcoes_conforme_o_arquivo()
    {
        QFETCH(QString, modalidade);
        QFETCH(bool, com_janela);
        QFETCH(QStringList, esperadas);
        com_exame j;
        opcoes_fixture o = tomografia();
        o.elementos[0].second = modalidade.toStdString();
        // Keeps elements 0 to 2 and drops the centre and width. This must come before the erase
        // below: with slope and intercept already gone, the three elements left would be modality,
        // centre and width, and resize(3) would remove nothing.
        if (!com_janela) o.elementos.resize(3);
        // Takes out elements 1 and 2, the slope and intercept. The MR row with a window is left
        // with modality, centre and width; the one without is left with the modality alone.
        if (modalidade != "CT") o.elementos.erase(o.elementos.begin() + 1, o.elementos.begin() + 3);
        QVERIFY(j.carregar(o));
        QCOMPARE(habilitadas(*apoio::achar<QComboBox>(*j, "combo_exibicao")), esperadas);
        // Disabled entries stay listed, so the selector keeps its shape.
        QCOMPARE(apoio::achar<QComboBox>(*j, "combo_exibicao")->count(), 7);
        // Loading does not apply the file's window by itself: the selector rests on the default
        // entry even when a window is offered.
        QCOMPARE(apoio::achar<QComboBox>(*j, "combo_exibicao")->currentIndex(), 0);
    }

    // A preset draws the window's picture; "Resetar Vista" brings back the
    // default picture, bit for bit, and the selector's first entry.
    void predefinicao_e_reset()
    {
        com_exame j;
        QVERIFY(j.carregar(tomografia()));
        // Taken before any choice, as the reference for both comparisons below: the preset has to
        // differ from it and the reset has to match it.
        const QImage padrao = tela_mostrada(*j.janela);
        j.escolher("Partes moles (400/40)");
        QVERIFY(j->vista().janela());
        // J is the width and C the centre, the same order as in the preset's name.
        QCOMPARE(apoio::achar<QLabel>(*j, "label_janela")->text(), QString("J: 400  C: 40"));
        QString diferenca;
        // The helper fills the text with what differs, and that text becomes the failure message.
        QVERIFY2(apoio::mostra_render_completo(*j.janela, diferenca), qPrintable(diferenca));
        QVERIFY(tela_mostrada(*j.janela) != padrao);

        // The reset has to undo the window in four places: the view's state, the selector, the
        // label and the pixels on the canvas.
        j->resetar_vista();
        QVERIFY(!j->vista().janela());
        QCOMPARE(apoio::achar<QComboBox>(*j, "combo_exibicao")->currentIndex(), 0);
        QVERIFY(apoio::achar<QLabel>(*j, "label_janela")->text().isEmpty());
        QCOMPARE(tela_mostrada(*j.janela), padrao);
    }

    // A disabled entry does nothing, even when asked for directly.
    void opcao_desabilitada_nao_muda_nada()
    {
        com_exame j;
        opcoes_fixture o = apoio::cinza(32, 32);
        // Replaces the element list with a modality other than CT and no window, so the bone
        // preset is listed but disabled.
        o.elementos = {{"Modality", "MR"}};
        QVERIFY(j.carregar(o));
        // Sends the signal for a disabled entry, something the open list would not let a user do,
        // so the refusal has to come from the window's own handling.
        j.escolher("Osso (2000/300)");
        QVERIFY(!j->vista().janela());
    }

    // Right widens and down raises the centre, by 1/256 of the width per
    // pixel; another exam starts on the default picture again.
    void arrasto_do_meio()
    {
        com_exame j;
        QVERIFY(j.carregar(tomografia()));
        // The same gesture is made twice, here without a window to change and below with one, so
        // the difference comes from the display mode alone.
        apoio::arrastar(*j.janela, Qt::MiddleButton, QPointF(100, 100), QPointF(164, 132));
        QVERIFY(!j->vista().janela());  // nothing in the default mode
        QCOMPARE(apoio::achar<QComboBox>(*j, "combo_exibicao")->currentIndex(), 0);
        j.escolher("Partes moles (400/40)");
        apoio::arrastar(*j.janela, Qt::MiddleButton, QPointF(100, 100), QPointF(164, 132));
        // At width 400 a pixel is worth 400/256 = 1.5625. The 64 pixels to the right add 100 to
        // the width, 400 to 500, and the 32 down add 50 to the centre, 40 to 90.
        QCOMPARE(apoio::achar<QLabel>(*j, "label_janela")->text(), QString("J: 500  C: 90"));
        QString diferenca;
        QVERIFY2(apoio::mostra_render_completo(*j.janela, diferenca), qPrintable(diferenca));
        QVERIFY(j.carregar(tomografia()));
        QVERIFY(!j->vista().janela());
        QCOMPARE(apoio::achar<QComboBox>(*j, "combo_exibicao")->currentIndex(), 0);
        QCOMPARE(j.indice("Personalizada"), -1);
    }

    // After a drag the selector names the window the user's own; a preset
    // chosen again applies, the user's window comes back from its entry,
    // and "Resetar Vista" returns to the default picture without it.
    void janela_personalizada()
    {
        com_exame j;
        QVERIFY(j.carregar(tomografia()));
        // Counted before any drag, as the base for the one entry that the drag adds and the reset
        // removes.
        const int predefinidas = apoio::achar<QComboBox>(*j, "combo_exibicao")->count();
        j.escolher("Partes moles (400/40)");
        // One pixel right and down: 400/256 wider and higher, whole numbers shown.
        apoio::arrastar(*j.janela, Qt::MiddleButton, QPointF(100, 100), QPointF(101, 101));
        // The view keeps the fraction, 400 + 1.5625, and rounding happens in the label alone:
        // 401.5625 reads 402 and the centre, 41.5625, reads 42.
        QCOMPARE(j->vista().janela()->largura, 401.5625);
        QCOMPARE(apoio::achar<QLabel>(*j, "label_janela")->text(), QString("J: 402  C: 42"));
        QCOMPARE(apoio::achar<QComboBox>(*j, "combo_exibicao")->currentText(), QString("Personalizada"));
        QCOMPARE(apoio::achar<QComboBox>(*j, "combo_exibicao")->count(), predefinidas + 1);
        apoio::arrastar(*j.janela, Qt::MiddleButton, QPointF(100, 100), QPointF(164, 100));
        // A second drag updates the user's entry instead of adding another.
        QCOMPARE(apoio::achar<QComboBox>(*j, "combo_exibicao")->count(), predefinidas + 1);
        // A copy, not a reference: the view's window changes with the preset chosen next, and
        // these are the figures expected back.
        const ::mirevo::janela_exibicao propria = *j->vista().janela();

        j.escolher("Pulmão (1500/\u2212600)");
        QCOMPARE(apoio::achar<QLabel>(*j, "label_janela")->text(), QString("J: 1500  C: -600"));
        QCOMPARE(apoio::achar<QComboBox>(*j, "combo_exibicao")->currentText(), QString("Pulmão (1500/\u2212600)"));
        QString diferenca;
        QVERIFY2(apoio::mostra_render_completo(*j.janela, diferenca), qPrintable(diferenca));

        j.escolher("Personalizada");
        // Compared with the unrounded figures, so an entry rebuilt from the label's whole numbers
        // would fail here.
        QCOMPARE(j->vista().janela()->largura, propria.largura);
        QCOMPARE(j->vista().janela()->centro, propria.centro);
        QVERIFY2(apoio::mostra_render_completo(*j.janela, diferenca), qPrintable(diferenca));

        j->resetar_vista();
        QVERIFY(!j->vista().janela());
        QCOMPARE(apoio::achar<QComboBox>(*j, "combo_exibicao")->currentText(), QString("Padrão (mín–máx)"));
        // The user's entry goes away with the reset, and the count is back to what the load gave.
        QCOMPARE(apoio::achar<QComboBox>(*j, "combo_exibicao")->count(), predefinidas);
        QVERIFY(apoio::achar<QLabel>(*j, "label_janela")->text().isEmpty());
    }

    // Whatever the figures, the side panel keeps its width: the button and
    // the summary box stay whole in it, centred as before.
    void numeros_longos_nao_alargam_o_painel_data()
    {
        QTest::addColumn<QString>("largura");
        QTest::addColumn<QString>("centro");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("fracoes") << "486.71875" << "11.123456" << "J: 487  C: 11";
        // Both figures are finite doubles, but far too large to show as whole numbers, so each is
        // replaced by words. That makes the longest label of the two rows.
        QTest::newRow("enormes") << "1e300" << "-1e300" << "J: fora da faixa  C: fora da faixa";
    }
    void numeros_longos_nao_alargam_o_painel()
    {
        QFETCH(QString, largura);
        QFETCH(QString, centro);
        QFETCH(QString, rotulo);
        com_exame j;
        opcoes_fixture o = tomografia();
        // The centre is element 3 and the width element 4, the reverse of the column order in the
        // data table.
        o.elementos[3].second = centro.toStdString();
        o.elementos[4].second = largura.toStdString();
        QVERIFY(j.carregar(o));
        // Across the panel only: a short window scrolls it lengthwise.
        const auto caixa_no_painel = [&](QWidget* w) {
            return std::pair(w->mapTo(apoio::achar<QFrame>(*j, "painel_lateral"), QPoint(0, 0)).x(), w->width());
        };
        // True when the widget's left edge is not before the panel's and its right edge, x plus
        // width, is not past it.
        const auto dentro = [&](std::pair<int, int> caixa) {
            return caixa.first >= 0 && caixa.first + caixa.second <= apoio::achar<QFrame>(*j, "painel_lateral")->width();
        };
        // Measured while the label is still empty, so it can be compared with the layout after the
        // long text.
        const auto caixa = caixa_no_painel(apoio::achar<QPlainTextEdit>(*j, "txt_metadados"));
        j.escolher("Janela do arquivo");
        QCOMPARE(apoio::achar<QLabel>(*j, "label_janela")->text(), rotulo);
        // A changed label only posts its layout request. Delivering it now makes the measurements
        // below see the new layout and not the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(apoio::achar<QFrame>(*j, "painel_lateral")->width(), 320);
        QCOMPARE(caixa_no_painel(apoio::achar<QPlainTextEdit>(*j, "txt_metadados")), caixa);
        QVERIFY(dentro(caixa));
        // The button is found by its caption, so a new caption has to be changed here too.
        QPushButton* resetar = nullptr;
        for (auto* b : j->findChildren<QPushButton*>())
            if (b->text() == "Resetar Vista") resetar = b;
        QVERIFY(resetar);
        QVERIFY(dentro(caixa_no_painel(resetar)));
        QVERIFY(dentro(caixa_no_painel(apoio::achar<QLabel>(*j, "label_janela"))));
    }

    void valor_sob_o_cursor_data()
    {
        QTest::addColumn<QString>("modalidade");
        QTest::addColumn<QString>("inclinacao");
        QTest::addColumn<QString>("intercepto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("tc_em_hu") << "CT" << "1" << "-1024" << "HU: 40";
        // 1064 x 1.0005 - 1024 = 40.532, which rounds to 41; cutting off the fraction would give
        // 40.
        QTest::newRow("tc_arredondado") << "CT" << "1.0005" << "-1024" << "HU: 41";
        // 1e308 x 1064 overflows a double to infinity.
        QTest::newRow("inclinacao_enorme") << "CT" << "1e308" << "-1024" << "HU: fora da faixa";
        // The sum stays finite, near 1e308, but is far past the whole numbers a double holds
        // exactly.
        QTest::newRow("intercepto_enorme") << "CT" << "1" << "1e308" << "HU: fora da faixa";
        // 1e13 x 1064 is 1.064e16, just above 2^53, about 9.007e15.
        QTest::newRow("alem_de_2_53") << "CT" << "1e13" << "0" << "HU: fora da faixa";
        // Outside CT the stored sample is shown as it is; with the rescale applied it would read
        // 40.
        QTest::newRow("outra_modalidade_armazenado") << "MR" << "1" << "-1024" << "Valor: 1064";
    }
    void valor_sob_o_cursor()
    {
        QFETCH(QString, modalidade);
        QFETCH(QString, inclinacao);
        QFETCH(QString, intercepto);
        QFETCH(QString, esperado);
        com_exame j;
        // Each pixel has the same sample, so the expected text does not depend on which one lies
        // under the pointer. Only the first, in a corner, is changed below.
        opcoes_fixture o = tomografia(std::vector<std::int64_t>(64 * 64, 1064));
        o.amostras[0] = 0;  // min-max needs two values
        o.elementos[0].second = modalidade.toStdString();
        o.elementos[1].second = inclinacao.toStdString();
        o.elementos[2].second = intercepto.toStdString();
        QVERIFY(j.carregar(o));
        const QPointF meio(apoio::lado_canvas / 2.0, apoio::lado_canvas / 2.0);
        apoio::mouse(*j.janela, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, meio);
        QVERIFY(apoio::achar<QLabel>(*j, "label_valor")->text().isEmpty());  // only in a window mode
        j.escolher("Janela do arquivo");
        // The pointer is moved again after the choice, so the label is filled by a mouse event in
        // the window mode.
        apoio::mouse(*j.janela, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, meio);
        QCOMPARE(apoio::achar<QLabel>(*j, "label_valor")->text(), esperado);
        // A position outside the canvas must clear the label, or the last value would stay with no
        // pixel under the pointer.
        apoio::mouse(*j.janela, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPointF(-5, -5));
        QVERIFY(apoio::achar<QLabel>(*j, "label_valor")->text().isEmpty());
    }

    // A file's window explanations reach the selector as one short line
    // each, and the open list keeps a sane width whatever they hold.
    void explicacoes_hostis_data()
    {
        QTest::addColumn<QString>("explicacao");
        QTest::addColumn<QString>("esperada");
        const QString prefixo = QStringLiteral("Janela do arquivo: ");
        // Each direction control character becomes one space, which is why the expected text also
        // ends in a space.
        QTest::newRow("bidirecional") << "ABC\u202EDEF\u202C" << prefixo + "ABC DEF ";
        // Only the escape character is replaced; the printable rest of the sequence stays as text.
        QTest::newRow("escape") << "A\x1b[31mB" << prefixo + "A [31mB";
        // The cut is at 64 characters with the prefix counted. The prefix has 19, so 45 X remain,
        // followed by the ellipsis.
        QTest::newRow("enorme") << QString(60000, 'X') << prefixo + QString(64 - prefixo.size(), 'X') + QChar(0x2026);
    }
    void explicacoes_hostis()
    {
        QFETCH(QString, explicacao);
        QFETCH(QString, esperada);
        com_exame j;
        opcoes_fixture o = tomografia();
        // The backslash separates values in DICOM, so this and the next line give two windows,
        // 400/40 and 1500/-600, each with its own explanation.
        o.elementos[3].second = "40\\-600";
        o.elementos[4].second = "400\\1500";
        // Declares the text as UTF-8, which is what toStdString produces; the direction characters
        // need it to be read back whole.
        o.elementos.emplace_back("SpecificCharacterSet", "ISO_IR 192");
        o.elementos.emplace_back("WindowCenterWidthExplanation", (explicacao + "\\PULMAO").toStdString());
        QVERIFY(j.carregar(o));
        QCOMPARE(apoio::achar<QComboBox>(*j, "combo_exibicao")->itemText(1), esperada);
        QCOMPARE(apoio::achar<QComboBox>(*j, "combo_exibicao")->itemText(2), QStringLiteral("Janela do arquivo: PULMAO"));
        apoio::achar<QComboBox>(*j, "combo_exibicao")->showPopup();
        // The list opens in a top-level window of its own, and its width is the one that counts.
        // It is measured with the popup open, once it has been laid out.
        QWidget* lista = apoio::achar<QComboBox>(*j, "combo_exibicao")->view()->window();
        QVERIFY(lista->isVisible());
        QVERIFY2(lista->width() <= 400, qPrintable(QString::number(lista->width())));
        apoio::achar<QComboBox>(*j, "combo_exibicao")->hidePopup();
    }

    // Of a file's many windows only the first few dozen are offered.
    void muitas_janelas()
    {
        com_exame j;
        opcoes_fixture o = tomografia();
        QStringList centros, larguras;
        for (int i = 0; i < 5000; ++i) {
            centros << QString::number(i);
            // Widths start at 100, so each of the 5000 windows has a positive width and the limit
            // is what shortens the list.
            larguras << QString::number(100 + i);
        }
        o.elementos[3].second = centros.join('\\').toStdString();
        o.elementos[4].second = larguras.join('\\').toStdString();
        QVERIFY(j.carregar(o));
        // The default entry, 32 windows from the file and the five CT presets.
        QCOMPARE(apoio::achar<QComboBox>(*j, "combo_exibicao")->count(), 1 + 32 + 5);
        // Index 0 is the default entry, so the file's windows take 1 to 32 and the number in the
        // text equals the index. Without explanations the windows are told apart by number.
        QCOMPARE(apoio::achar<QComboBox>(*j, "combo_exibicao")->itemText(32), QStringLiteral("Janela do arquivo 32"));
    }

    // The panel's figures: whole numbers, and "fora da faixa" where there
    // is no number to read.
    void textos_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<bool>("hu");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("janela");  // the value as a width, beside a centre of 11.5
        const double infinito = std::numeric_limits<double>::infinity();
        QTest::newRow("hu_arredonda") << 43.5 << true << "HU: 44" << "J: 44  C: 12";
        QTest::newRow("hu_negativo") << -1023.6 << true << "HU: -1024" << "J: -1024  C: 12";
        // Rounding gives a negative zero, which must be shown without its sign.
        QTest::newRow("hu_quase_zero") << -0.4 << true << "HU: 0" << "J: 0  C: 12";
        // 2^53 is still shown in digits; the next row, 1e16, is past the limit.
        QTest::newRow("hu_ainda_exato") << 9007199254740992.0 << true << "HU: 9007199254740992"
                                        << "J: 9007199254740992  C: 12";
        QTest::newRow("hu_alem_do_exato") << 1e16 << true << "HU: fora da faixa" << "J: fora da faixa  C: 12";
        QTest::newRow("hu_infinito") << -infinito << true << "HU: fora da faixa" << "J: fora da faixa  C: 12";
        QTest::newRow("hu_nan") << std::nan("") << true << "HU: fora da faixa" << "J: fora da faixa  C: 12";
        // A value that is not in HU keeps its fraction, while the same number as a window width is
        // rounded to 0.
        QTest::newRow("valor_fracao") << 0.25 << false << "Valor: 0.25" << "J: 0  C: 12";
        QTest::newRow("valor_infinito") << infinito << false << "Valor: fora da faixa"
                                        << "J: fora da faixa  C: 12";
        QTest::newRow("valor_nan") << std::nan("") << false << "Valor: fora da faixa"
                                   << "J: fora da faixa  C: 12";
    }
    void textos()
    {
        QFETCH(double, valor);
        QFETCH(bool, hu);
        QFETCH(QString, esperado);
        QFETCH(QString, janela);
        // Both functions are called directly, without a window or a file, so not-a-number and
        // infinity can be given as they are.
        QCOMPARE(mirevo::visualizador::texto_valor(valor, hu), esperado);
        QCOMPARE(mirevo::visualizador::texto_janela(valor, 11.5), janela);
    }
};

QTEST_MAIN(teste_exibicao)
#include "teste_exibicao.moc"
