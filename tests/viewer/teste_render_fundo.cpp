// A large exam in the real window: its first picture is computed in the
// background (the canvas shows nothing until then, under the busy cursor),
// then equals the synchronous render; zoom, pan and the ruler keep working on
// it, and a render overtaken by a newer one never reaches the canvas.

#include "apoio.h"
#include "item_imagem.h"
#include "slider_continuo.h"

#include <QApplication>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QTest>

namespace {

// 2048 x 2048 at zoom 1 needs the whole source adjusted and resampled: well
// beyond what the window computes on its own thread.
constexpr int lado_grande = 2048;

bool esperar_renders(mirevo::visualizador::mirevo& j)
{
    return QTest::qWaitFor([&] { return !apoio::achar<tela>(j, "canvas")->renders().ocupado(); }, 30000);
}

bool tela_preta(mirevo::visualizador::mirevo& j)
{
    const QImage vista = apoio::achar<tela>(j, "canvas")->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < vista.height(); ++y)
        for (int x = 0; x < vista.width(); ++x)
            if ((vista.pixel(x, y) & 0xffffff) != 0)
                return false;
    return true;
}

int contar_linhas_e_rotulos(mirevo::visualizador::mirevo& j)
{
    int n = 0;
    for (QGraphicsItem* i : apoio::achar<tela>(j, "canvas")->scene()->items())
        if (qgraphicsitem_cast<QGraphicsLineItem*>(i) || qgraphicsitem_cast<QGraphicsSimpleTextItem*>(i))
            ++n;
    return n;
}

} // namespace

class teste_render_fundo : public QObject {
    Q_OBJECT

private slots:
    void exame_grande_em_fundo()
    {
        apoio::janela_de_teste j;
        QVERIFY2(j.carregar(apoio::cinza(lado_grande, lado_grande, "0.1\\0.1")),
                 qPrintable(j.dialogos.erros.join(';')));
        QVERIFY(tela_preta(*j));  // the paint asked the background and drew nothing
        QVERIFY(apoio::achar<tela>(*j, "canvas")->renders().ocupado());
        QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor);
        QVERIFY(esperar_renders(*j));
        QVERIFY(!QApplication::overrideCursor());
        QString diferenca;
        QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));

        // Zoom, then pan: each picture ends up complete, wherever it was computed.
        apoio::rodar(*j, 120);
        QCOMPARE(apoio::achar<QLabel>(*j, "label_zoom_pct")->text(), QStringLiteral("Zoom: 120%"));
        QVERIFY(esperar_renders(*j));
        QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));
        const QPoint antes = apoio::achar<tela>(*j, "canvas")->deslocamento();
        apoio::arrastar(*j, Qt::LeftButton, {200, 200}, {150, 170});
        QVERIFY(apoio::achar<tela>(*j, "canvas")->deslocamento() != antes);
        QVERIFY(esperar_renders(*j));
        QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));

        // A ruler over it: a line and its distance.
        apoio::arrastar(*j, Qt::RightButton, {100, 100}, {300, 100});
        QCOMPARE(contar_linhas_e_rotulos(*j), 2);
    }

    // Two brightness changes before any paint completes: the canvas ends on
    // the newest, never on the one it overtook.
    void render_superado_nao_aparece()
    {
        apoio::janela_de_teste j;
        QVERIFY2(j.carregar(apoio::cinza(lado_grande, lado_grande)), qPrintable(j.dialogos.erros.join(';')));
        QVERIFY(esperar_renders(*j));
        // As the user moves it: positions of the 10,000 steps from -100 to 100.
        apoio::achar<slider_continuo>(*j, "slider_brilho")->setValue(7000);
        apoio::achar<tela>(*j, "canvas")->viewport()->grab();
        QVERIFY(apoio::achar<tela>(*j, "canvas")->renders().ocupado());
        apoio::achar<slider_continuo>(*j, "slider_brilho")->setValue(3750);
        apoio::achar<tela>(*j, "canvas")->viewport()->grab();
        QVERIFY(esperar_renders(*j));
        QCOMPARE(j->vista().brilho(), apoio::achar<slider_continuo>(*j, "slider_brilho")->valor());
        QVERIFY(j->vista().brilho() < 0);
        QString diferenca;
        QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));
    }
};

QTEST_MAIN(teste_render_fundo)
#include "teste_render_fundo.moc"
