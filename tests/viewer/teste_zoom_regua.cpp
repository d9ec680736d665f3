// Zoom, pan and the distance ruler, driven by wheel and mouse events sent to
// the canvas. The test canvas is 420 x 420, so a 200 x 200 exam fits at a
// display scale of exactly 2 and is drawn at (10, 10).

#include "apoio.h"
#include "item_imagem.h"
#include "slider_continuo.h"

#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QPen>
#include <QPushButton>
#include <QTest>

#include <cmath>


namespace {

// Sends wheel, slider, key and drag input to a window and checks the zoom, the image's place and
// the ruler's items against values worked out by hand, with canvas pixels per image pixel equal to
// 2 x zoom. com_exame loads the exam while it is constructed, so a test has to check carregado()
// before it relies on the picture. Positions are compared in window coordinates, which na_janela
// obtains through the view's transform, so a pan counts in them. The ruler's labels and lines are
// read back from the scene.
struct com_exame : apoio::janela_de_teste {
    bool carregou = false;

    // The first value is the distance between rows (vertical), the second between columns
    // (horizontal). They differ by default, so a ruler that swaps the axes gives a wrong distance.
    explicit com_exame(const std::string& espacamento = "0.5\\0.25")
    {
        // A QVERIFY here would leave only the constructor and let the test go on, so the result is
        // kept for the test itself to check.
        carregou = carregar(apoio::cinza(200, 200, espacamento));
    }
    bool carregado() const { return carregou; }
};

// The items belong to the scene, and a render removes the ruler's items, so a list taken before a
// render must not be used after it.
QList<QGraphicsSimpleTextItem*> rotulos(mirevo::visualizador::mirevo& j)
{
    QList<QGraphicsSimpleTextItem*> r;
    for (QGraphicsItem* i : apoio::achar<tela>(j, "canvas")->scene()->items())
        if (auto* t = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(i))
            r << t;
    return r;
}

QList<QGraphicsLineItem*> linhas(mirevo::visualizador::mirevo& j)
{
    QList<QGraphicsLineItem*> r;
    for (QGraphicsItem* i : apoio::achar<tela>(j, "canvas")->scene()->items())
        if (auto* l = qgraphicsitem_cast<QGraphicsLineItem*>(i))
            r << l;
    return r;
}

// Where a canvas point shows in the window, through the view's own transform.
QPointF na_janela(mirevo::visualizador::mirevo& j, QPointF ponto) { return apoio::achar<tela>(j, "canvas")->viewportTransform().map(ponto); }

// Top left corner of the image item as seen in the window: (10, 10) at zoom 1 without a pan.
QPointF canto_imagem(mirevo::visualizador::mirevo& j) { return na_janela(j, apoio::imagem(j)->pos()); }

} // namespace

class teste_zoom_regua : public QObject {
    Q_OBJECT

private slots:
    void sequencia_da_roda()
    {
        com_exame j;
        QVERIFY2(j.carregado(), qPrintable(j.dialogos.erros.join(';')));
        QStringList vistos;
        // Six steps of 0.2 each, from 1.0 to 2.2.
        for (int i = 0; i < 6; ++i) {
            const auto antes = j->item_imagem_exibido();
            apoio::rodar(*j, 120);
            // A different value after the step shows that a new picture was put on the canvas, not
            // just that the label changed.
            QVERIFY(j->item_imagem_exibido() != antes);
            QCOMPARE(apoio::achar<slider_continuo>(*j, "slider_zoom")->valor(), j->vista().zoom());
            vistos << apoio::achar<QLabel>(*j, "label_zoom_pct")->text();
        }
        QCOMPARE(vistos, QStringList({"Zoom: 120%", "Zoom: 140%", "Zoom: 160%", "Zoom: 180%",
                                      "Zoom: 200%", "Zoom: 220%"}));
        // QCOMPARE allows a tiny relative error between doubles, so rounding from repeated steps
        // of 0.2 does not matter.
        QCOMPARE(j->vista().zoom(), 2.2);
    }

    void limites_da_roda_data()
    {
        QTest::addColumn<int>("passos_antes");
        QTest::addColumn<int>("delta");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QString>("rotulo");
        // The ceiling is reached after 35 steps, (8 - 1) / 0.2, so the last of the 40 and the one
        // under test are both held at 8.
        QTest::newRow("teto") << 40 << 120 << 8.0 << "Zoom: 800%";
        QTest::newRow("piso") << 0 << -120 << 1.0 << "Zoom: 100%";
        // A delta of zero counts as a step out: one step in gives 1.2, and this event brings it
        // back to 1.0.
        QTest::newRow("delta_zero_afasta") << 1 << 0 << 1.0 << "Zoom: 100%";
        QTest::newRow("delta_minimo_um_passo") << 0 << 1 << 1.2 << "Zoom: 120%";
        // Only the sign of the delta counts, not its size: 960 is eight notches of 120 and still
        // moves one step, just as a delta of 1 does.
        QTest::newRow("delta_grande_um_passo") << 0 << 960 << 1.2 << "Zoom: 120%";
    }
    void limites_da_roda()
    {
        QFETCH(int, passos_antes);
        QFETCH(int, delta);
        QFETCH(double, zoom);
        QFETCH(QString, rotulo);
        com_exame j;
        QVERIFY2(j.carregado(), qPrintable(j.dialogos.erros.join(';')));
        for (int i = 0; i < passos_antes; ++i)
            apoio::rodar(*j, 120);
        // Taken after the preparatory steps, so that the comparison below concerns the last event
        // alone.
        const auto antes = j->item_imagem_exibido();
        apoio::rodar(*j, delta);
        QCOMPARE(j->vista().zoom(), zoom);
        QCOMPARE(apoio::achar<slider_continuo>(*j, "slider_zoom")->valor(), zoom);
        QCOMPARE(apoio::achar<QLabel>(*j, "label_zoom_pct")->text(), rotulo);
        QVERIFY(j->item_imagem_exibido() != antes);  // rendered again even when clamped
        // The fit scale of 2 times the zoom, for example 16 at the ceiling of 8.
        QCOMPARE(*j->vista().escala_atual(), 2.0 * zoom);
    }

    void roda_sem_exame()
    {
        auto j = apoio::janela_pronta();
        apoio::rodar(*j, 120);
        // Without an exam the wheel leaves the zoom alone, whereas the slider in the next test
        // does change it.
        QCOMPARE(j->vista().zoom(), 1.0);
        QCOMPARE(apoio::achar<QLabel>(*j, "label_zoom_pct")->text(), QString("Zoom: 100%"));
        QCOMPARE(apoio::quantidade_itens(*j), 0);
    }

    void slider_sem_exame_e_depois_carga()
    {
        apoio::dialogos_gravados dialogos;
        // Declared before the window and therefore destroyed after it, so the folder outlives the
        // window that loads a file from it.
        QTemporaryDir pasta;
        auto j = apoio::janela_pronta();
        apoio::achar<slider_continuo>(*j, "slider_zoom")->setValue(slider_continuo::passos / 2);  // as a drag would
        // Half of the slider's travel is the middle of the range 1 to 8: 1 + 7 / 2 = 4.5.
        QCOMPARE(j->vista().zoom(), 4.5);
        QCOMPARE(apoio::achar<QLabel>(*j, "label_zoom_pct")->text(), QString("Zoom: 450%"));
        j->zoom_pelo_slider(2.345);
        // The label shows whole per cents: 2.345 is 234.5% and reads 235%.
        QCOMPARE(apoio::achar<QLabel>(*j, "label_zoom_pct")->text(), QString("Zoom: 235%"));
        QCOMPARE(apoio::quantidade_itens(*j), 0);

        QVERIFY(apoio::carregar(*j, apoio::escrever(pasta, "a.dcm", apoio::cinza(200, 200))));
        // Loading returns the view to 100%; the zoom set while the window was empty is not carried
        // over to the exam.
        QCOMPARE(j->vista().zoom(), 1.0);
        QCOMPARE(apoio::achar<slider_continuo>(*j, "slider_zoom")->valor(), 1.0);
        QCOMPARE(apoio::achar<QLabel>(*j, "label_zoom_pct")->text(), QString("Zoom: 100%"));
        QCOMPARE(*j->vista().escala_atual(), 2.0);
    }

    void arrasto_data()
    {
        QTest::addColumn<int>("passos_zoom");
        // arraste is how far the pointer travels, movimento how far the image may follow it.
        QTest::addColumn<QPoint>("arraste");
        QTest::addColumn<QPoint>("movimento");
        // At zoom 1 the image lies 10 inside each edge and may move that far.
        QTest::newRow("zoom1_direita") << 0 << QPoint(50, 0) << QPoint(10, 0);
        // Each axis is held on its own at the 10 px margin, so 50 px of pointer travel move the
        // image by 10 both ways.
        QTest::newRow("zoom1_esquerda_acima") << 0 << QPoint(-50, -50) << QPoint(-10, -10);
        // At 200%, the drawn image is 800 wide from x = -190.
        QTest::newRow("zoom2_direita") << 5 << QPoint(50, 0) << QPoint(50, 0);
        QTest::newRow("zoom2_abaixo") << 5 << QPoint(0, 50) << QPoint(0, 50);
        QTest::newRow("zoom2_diagonal") << 5 << QPoint(-37, 23) << QPoint(-37, 23);
        // The left edge starts at (420 - 800) / 2 = -190 and stops at the canvas edge, so only 190
        // of the 300 px are used.
        QTest::newRow("zoom2_ate_a_borda") << 5 << QPoint(300, 0) << QPoint(190, 0);
    }
    void arrasto()
    {
        QFETCH(int, passos_zoom);
        QFETCH(QPoint, arraste);
        QFETCH(QPoint, movimento);
        com_exame j;
        QVERIFY2(j.carregado(), qPrintable(j.dialogos.erros.join(';')));
        // Five steps of 0.2 take the zoom from 1.0 to 2.0.
        for (int i = 0; i < passos_zoom; ++i)
            apoio::rodar(*j, 120);
        const QPointF antes = canto_imagem(*j);
        apoio::arrastar(*j, Qt::LeftButton, QPointF(200, 200), QPointF(200, 200) + arraste);
        QCOMPARE(canto_imagem(*j) - antes, QPointF(movimento));
    }

    void arrasto_sobrevive_ao_render()
    {
        com_exame j;
        QVERIFY2(j.carregado(), qPrintable(j.dialogos.erros.join(';')));
        for (int i = 0; i < 5; ++i)
            apoio::rodar(*j, 120);
        apoio::arrastar(*j, Qt::LeftButton, QPointF(100, 100), QPointF(150, 130));
        const QPoint deslocamento = apoio::achar<tela>(*j, "canvas")->deslocamento();
        const QPointF canto = canto_imagem(*j);
        // A brightness change renders the picture again. Both the view's stored offset and the
        // place where the image shows must survive it.
        apoio::achar<slider_continuo>(*j, "slider_brilho")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(apoio::achar<tela>(*j, "canvas")->deslocamento(), deslocamento);
        QCOMPARE(canto_imagem(*j), canto);
    }

    // "Resetar Vista" and Ctrl+0 after a zoom and a pan: back to 100% and
    // centred, as a load leaves it.
    void resetar_centraliza_data()
    {
        QTest::addColumn<bool>("pelo_teclado");
        QTest::newRow("botao") << false;
        QTest::newRow("ctrl_0") << true;
    }
    void resetar_centraliza()
    {
        QFETCH(bool, pelo_teclado);
        com_exame j;
        QVERIFY2(j.carregado(), qPrintable(j.dialogos.erros.join(';')));
        const QPointF centrado = canto_imagem(*j);
        // The image is 400 px wide on a 420 px canvas, which leaves (420 - 400) / 2 = 10 on each
        // side.
        QCOMPARE(centrado, QPointF(10, 10));
        for (int i = 0; i < 3; ++i)
            apoio::rodar(*j, 120);
        apoio::arrastar(*j, Qt::LeftButton, QPointF(100, 100), QPointF(160, 130));
        // Without a real offset here the checks after the reset would pass even if it did not
        // centre anything.
        QVERIFY(!apoio::achar<tela>(*j, "canvas")->deslocamento().isNull());
        if (pelo_teclado) {
            QTest::keyClick(j.janela.get(), Qt::Key_0, Qt::ControlModifier);
        } else {
            QPushButton* botao = nullptr;
            // The button is found by its caption, so a change to that text makes the check below
            // fail.
            for (auto* b : j->findChildren<QPushButton*>())
                if (b->text() == "Resetar Vista") botao = b;
            QVERIFY(botao);
            botao->click();
        }
        QCOMPARE(apoio::achar<QLabel>(*j, "label_zoom_pct")->text(), QString("Zoom: 100%"));
        QCOMPARE(apoio::achar<tela>(*j, "canvas")->deslocamento(), QPoint(0, 0));
        QCOMPARE(canto_imagem(*j), centrado);
        QString diferenca;
        QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));
    }

    void regua_data()
    {
        QTest::addColumn<QString>("espacamento");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("de");
        QTest::addColumn<QPointF>("para");
        QTest::addColumn<QString>("texto");
        // 200 canvas px at scale 2 are 100 image px, times 0.25 mm between columns: 25 mm. The
        // vertical row covers the same length but uses 0.5 mm: 50 mm.
        QTest::newRow("nao_quadrado_horizontal")
            << "0.5\\0.25" << 1.0 << QPointF(100, 200) << QPointF(300, 200) << "25.00 mm";
        QTest::newRow("nao_quadrado_vertical")
            << "0.5\\0.25" << 1.0 << QPointF(200, 100) << QPointF(200, 300) << "50.00 mm";
        // Drawn up and to the left, 100 image px each way: 25 mm across and 50 mm down give
        // sqrt(625 + 2500) = 55.90, so the direction has no effect.
        QTest::newRow("nao_quadrado_invertido")
            << "0.5\\0.25" << 1.0 << QPointF(300, 250) << QPointF(100, 50) << "55.90 mm";
        // 60 and 80 canvas px are 30 and 40 image px, or 15 and 20 mm, whose diagonal is 25.
        QTest::newRow("quadrado_diagonal")
            << "0.5\\0.5" << 1.0 << QPointF(30, 40) << QPointF(90, 120) << "25.00 mm";
        // Nothing calibrates the image: the ruler counts its pixels.
        QTest::newRow("sem_espacamento")
            << "" << 1.0 << QPointF(100, 200) << QPointF(300, 200) << "100.00 px";
        // A single value serves both directions: 100 image px x 0.3 = 30 mm, measured vertically.
        QTest::newRow("um_valor_nos_dois_sentidos")
            << "0.3" << 1.0 << QPointF(200, 100) << QPointF(200, 300) << "30.00 mm";
        // A press and release on one spot still writes a label, with a distance of zero.
        QTest::newRow("mesmo_ponto")
            << "0.5\\0.25" << 1.0 << QPointF(150, 150) << QPointF(150, 150) << "0.00 mm";
        // At zoom 2 the scale is 4, so the same 200 canvas px cover only 50 image px: 12.5 mm.
        QTest::newRow("zoom_2") << "0.5\\0.25" << 2.0 << QPointF(100, 200) << QPointF(300, 200)
                                << "12.50 mm";
    }
    void regua()
    {
        QFETCH(QString, espacamento);
        QFETCH(double, zoom);
        QFETCH(QPointF, de);
        QFETCH(QPointF, para);
        QFETCH(QString, texto);
        com_exame j(espacamento.toStdString());
        QVERIFY2(j.carregado(), qPrintable(j.dialogos.erros.join(QLatin1Char(';'))));
        // The zoom is set before measuring, because a render afterwards would erase the ruler.
        j->zoom_pelo_slider(zoom);
        apoio::arrastar(*j, Qt::RightButton, de, para);

        QVERIFY(!j->ferramentas().ativa().em_andamento());
        const auto textos = rotulos(*j);
        QCOMPARE(textos.size(), 1);
        QCOMPARE(textos.at(0)->text(), texto);
        // The label is centred 15 window px below the point of release, and the zoom_2 row shows
        // that this offset does not grow with the zoom.
        QCOMPARE(na_janela(*j, textos.at(0)->sceneBoundingRect().center()), para + QPointF(0, 15));
        QCOMPARE(textos.at(0)->font().family(), QString("Arial"));
        QCOMPARE(textos.at(0)->font().pointSize(), 12);
        QVERIFY(textos.at(0)->font().bold());
        QCOMPARE(textos.at(0)->brush().color(), QColor("yellow"));

        const auto guias = linhas(*j);
        QCOMPARE(guias.size(), 1);
        QCOMPARE(na_janela(*j, guias.at(0)->line().p1()), de);
        const QPen caneta = guias.at(0)->pen();
        QCOMPARE(caneta.color(), QColor("yellow"));
        QCOMPARE(caneta.widthF(), 2.0);
        QCOMPARE(caneta.dashPattern(), QList<qreal>({2.0, 2.0}));  // 4 px on, 4 off
        // A square cap would add half the pen width to both ends of each dash, turning 4 on and 4
        // off into 6 and 2.
        QCOMPARE(caneta.capStyle(), Qt::FlatCap);
    }

    // No half-pixel slip between the window and the canvas at any zoom or
    // view offset: the line ends exactly under the pointer and the distance
    // is the formula's to the last decimal.
    void exatidao_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("com_pan");
        // 3.7 gives a scale of 7.4, which is not a whole number, so rounding to whole pixels along
        // the way would show.
        for (double zoom : {1.0, 3.7, 8.0})
            for (bool pan : {false, true})
                QTest::addRow("zoom_%g%s", zoom, pan ? "_pan" : "") << zoom << pan;
    }
    void exatidao()
    {
        QFETCH(double, zoom);
        QFETCH(bool, com_pan);
        com_exame j;
        QVERIFY2(j.carregado(), qPrintable(j.dialogos.erros.join(';')));
        j->zoom_pelo_slider(zoom);
        if (com_pan) {
            // Asks for a shift of (-40, -27). At zoom 1 the margin holds it to 10 px each way,
            // still enough for the offset not to be null.
            apoio::arrastar(*j, Qt::LeftButton, QPointF(300, 300), QPointF(260, 273));
            QVERIFY(!apoio::achar<tela>(*j, "canvas")->deslocamento().isNull());
        }
        const QPointF de(50, 60);
        const QPointF para(333, 207);
        // The gesture is sent event by event, so that the guide line can be examined while the
        // button is still down.
        apoio::mouse(*j, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, de);
        apoio::mouse(*j, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, para);
        const auto guias = linhas(*j);
        QCOMPARE(guias.size(), 1);
        QCOMPARE(na_janela(*j, guias.at(0)->line().p1()), de);
        QCOMPARE(na_janela(*j, guias.at(0)->line().p2()), para);
        apoio::mouse(*j, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, para);

        const double escala = 2.0 * zoom;
        // 283 is 333 - 50 and 147 is 207 - 60. At zoom 1 this gives 35.375 mm and 36.75 mm, and
        // the label has to read 51.01 mm.
        const double h = 283 / escala * 0.25;
        const double v = 147 / escala * 0.5;
        const auto textos = rotulos(*j);
        QCOMPARE(textos.size(), 1);
        QCOMPARE(textos.at(0)->text(), QString::asprintf("%.2f mm", std::sqrt(h * h + v * v)));
        QCOMPARE(na_janela(*j, textos.at(0)->sceneBoundingRect().center()), para + QPointF(0, 15));
    }

    void render_apaga_reguas()
    {
        com_exame j;
        QVERIFY2(j.carregado(), qPrintable(j.dialogos.erros.join(';')));
        apoio::arrastar(*j, Qt::RightButton, QPointF(50, 50), QPointF(150, 50));
        apoio::arrastar(*j, Qt::RightButton, QPointF(50, 80), QPointF(150, 80));
        // The image plus a line and a label for each of the two rulers.
        QCOMPARE(apoio::quantidade_itens(*j), 5);
        apoio::achar<slider_continuo>(*j, "slider_contraste")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // The contrast change renders again and leaves only the image in the scene.
        QCOMPARE(apoio::quantidade_itens(*j), 1);
        QVERIFY(apoio::imagem(*j));
    }

    // A wheel step during a measurement deletes its guide line; the release
    // still writes the distance, at the scale in force then.
    void render_durante_a_medida()
    {
        com_exame j;
        QVERIFY2(j.carregado(), qPrintable(j.dialogos.erros.join(';')));
        apoio::mouse(*j, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {100, 100});
        apoio::mouse(*j, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, {200, 100});
        QCOMPARE(linhas(*j).size(), 1);
        apoio::rodar(*j, 120);
        QCOMPARE(linhas(*j).size(), 0);
        // Moving on after the wheel step does not bring the guide line back, though the
        // measurement is still under way.
        apoio::mouse(*j, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, {220, 100});
        QCOMPARE(linhas(*j).size(), 0);
        apoio::mouse(*j, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {220, 100});
        const auto textos = rotulos(*j);
        QCOMPARE(textos.size(), 1);
        // The whole gesture counts, 220 - 100 = 120 px, all at the new scale; the scale at the
        // time of the press would have given 15.00 mm.
        QCOMPARE(textos.at(0)->text(), QString("12.50 mm"));  // 120 / 2.4 px x 0.25 mm
    }

    void nada_antes_do_exame()
    {
        auto j = apoio::janela_pronta();
        // Neither button may start a gesture while there is no image: no item is added and the
        // active tool stays idle.
        apoio::arrastar(*j, Qt::RightButton, QPointF(50, 50), QPointF(150, 90));
        apoio::arrastar(*j, Qt::LeftButton, QPointF(50, 50), QPointF(150, 90));
        apoio::rodar(*j, 120);
        QCOMPARE(apoio::quantidade_itens(*j), 0);
        QVERIFY(!j->ferramentas().ativa().em_andamento());
        QCOMPARE(apoio::achar<QLabel>(*j, "label_zoom_pct")->text(), QString("Zoom: 100%"));
    }
};

QTEST_MAIN(teste_zoom_regua)
#include "teste_zoom_regua.moc"
