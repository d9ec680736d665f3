// Where the picture sits and what the ruler says: each new exam starts
// centred, the picture follows the canvas when it changes size, and the
// ruler's unit follows what the file calibrates.

#include "apoio.h"
#include "item_imagem.h"
#include "slider_continuo.h"

#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QTest>

namespace {

constexpr int lado = apoio::lado_canvas;

using com_exame = apoio::janela_de_teste;

} // namespace

class teste_enquadramento : public QObject {
    Q_OBJECT

private slots:
    // A pan belongs to the exam it was made on: the next exam opens centred,
    // whatever its shape. A load that fails leaves the exam and its pan.
    void carga_centraliza_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("colunas");
        QTest::addColumn<bool>("valido");
        QTest::newRow("mesma_forma") << 200 << 200 << true;
        QTest::newRow("larga") << 150 << 300 << true;
        QTest::newRow("alta") << 400 << 90 << true;
        QTest::newRow("falha_mantem_o_pan") << 200 << 200 << false;
    }
    void carga_centraliza()
    {
        QFETCH(int, linhas);
        QFETCH(int, colunas);
        QFETCH(bool, valido);
        com_exame j;
        QVERIFY(j.carregar(apoio::cinza(200, 200), "primeiro.dcm"));
        j->zoom_pelo_slider(3.0);
        apoio::arrastar(*j, Qt::LeftButton, QPointF(300, 300), QPointF(200, 240));
        const QPoint pan = apoio::achar<tela>(*j, "canvas")->deslocamento();
        QCOMPARE(pan, QPoint(100, 60));

        auto opcoes = apoio::cinza(linhas, colunas);
        opcoes.sem_pixels = !valido;
        QVERIFY(apoio::carregar(*j, apoio::escrever(j.pasta, "segundo.dcm", opcoes)));
        QCOMPARE(j.dialogos.erros.size(), valido ? 0 : 1);
        QCOMPARE(apoio::achar<tela>(*j, "canvas")->deslocamento(), valido ? QPoint(0, 0) : pan);
        if (!valido) return;
        QCOMPARE(j->vista().zoom(), 1.0);
        // The drawn image's centre is the window's centre.
        const QRectF desenho = apoio::imagem(*j)->sceneBoundingRect();
        QVERIFY(qAbs(desenho.center().x() - lado / 2.0) <= 1);
        QVERIFY(qAbs(desenho.center().y() - lado / 2.0) <= 1);
        QString diferenca;
        QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));
    }

    // The canvas changes size in a burst: one render at the new fit, with
    // the zoom, the adjustments and the image point in the middle kept.
    void canvas_redimensionado_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("pan");  // pointer motion before the resize
        QTest::addColumn<QSize>("tamanho");
        QTest::newRow("cresce") << 1.0 << QPointF() << QSize(700, 520);
        QTest::newRow("diminui") << 1.0 << QPointF() << QSize(260, 300);
        QTest::newRow("zoom_e_pan_cresce") << 3.0 << QPointF(-120, 80) << QSize(640, 600);
        QTest::newRow("zoom_e_pan_diminui") << 3.0 << QPointF(-120, 80) << QSize(300, 240);
    }
    void canvas_redimensionado()
    {
        QFETCH(double, zoom);
        QFETCH(QPointF, pan);
        QFETCH(QSize, tamanho);
        com_exame j;
        QVERIFY(j.carregar(apoio::cinza(200, 200)));
        j->zoom_pelo_slider(zoom);
        emit apoio::achar<slider_continuo>(*j, "slider_brilho")->valor_alterado(30.0);
        emit apoio::achar<slider_continuo>(*j, "slider_contraste")->valor_alterado(1.5);
        apoio::arrastar(*j, Qt::LeftButton, QPointF(200, 200), QPointF(200, 200) + pan);
        const auto centro = j->vista().centro_visto();
        QVERIFY(centro);
        const auto antes = *j->item_imagem_exibido();

        // Three sizes before the event loop runs: one render, at the last.
        apoio::achar<tela>(*j, "canvas")->setFixedSize(500, 380);
        apoio::achar<tela>(*j, "canvas")->setFixedSize(333, 444);
        apoio::achar<tela>(*j, "canvas")->setFixedSize(tamanho);
        QTRY_VERIFY(j->vista().enquadrada_em(tamanho.width(), tamanho.height()));
        QCOMPARE(*j->item_imagem_exibido(), antes + 1);

        const double ajuste = std::min((tamanho.width() - 20) / 200.0, (tamanho.height() - 20) / 200.0);
        QCOMPARE(*j->vista().escala_atual(), ajuste * zoom);
        QCOMPARE(j->vista().zoom(), zoom);
        QCOMPARE(j->vista().brilho(), 30.0);
        QCOMPARE(j->vista().contraste(), 1.5);
        const auto depois = j->vista().para_imagem({tamanho.width() / 2.0, tamanho.height() / 2.0});
        const double pixel = 1.0 / *j->vista().escala_atual();
        QVERIFY2(qAbs(depois->x - centro->x) <= pixel && qAbs(depois->y - centro->y) <= pixel,
                 qPrintable(QString("(%1, %2) em vez de (%3, %4)")
                                .arg(depois->x).arg(depois->y).arg(centro->x).arg(centro->y)));
        QString diferenca;
        QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));

        // Back to the first size: fitted again, nothing lost.
        apoio::achar<tela>(*j, "canvas")->setFixedSize(lado, lado);
        QTRY_VERIFY(j->vista().enquadrada_em(lado, lado));
        QCOMPARE(*j->vista().escala_atual(), 2.0 * zoom);
    }

    // Pixel Spacing as stored; Imager Pixel Spacing in its absence; pixels,
    // labelled "px", when neither is there. 200 window pixels across at
    // scale 2 are 100 image pixels.
    void unidade_da_regua_data()
    {
        QTest::addColumn<QString>("pixel_spacing");
        QTest::addColumn<QString>("imager");
        QTest::addColumn<QString>("texto");
        QTest::newRow("pixel_spacing") << "0.5\\0.25" << "" << "25.00 mm";
        QTest::newRow("os_dois_vale_pixel_spacing") << "0.5\\0.25" << "0.2\\0.2" << "25.00 mm";
        QTest::newRow("so_imager") << "" << "0.143\\0.2" << "20.00 mm";
        QTest::newRow("nenhum") << "" << "" << "100.00 px";
    }
    void unidade_da_regua()
    {
        QFETCH(QString, pixel_spacing);
        QFETCH(QString, imager);
        QFETCH(QString, texto);
        com_exame j;
        auto opcoes = apoio::cinza(200, 200, pixel_spacing.toStdString());
        if (!imager.isEmpty()) opcoes.elementos.emplace_back("ImagerPixelSpacing", imager.toStdString());
        QVERIFY(j.carregar(opcoes));
        apoio::arrastar(*j, Qt::RightButton, QPointF(100, 200), QPointF(300, 200));
        QStringList rotulos;
        for (QGraphicsItem* i : apoio::achar<tela>(*j, "canvas")->scene()->items())
            if (auto* t = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(i)) rotulos << t->text();
        QCOMPARE(rotulos, QStringList{texto});
    }
};

QTEST_MAIN(teste_enquadramento)
#include "teste_enquadramento.moc"
