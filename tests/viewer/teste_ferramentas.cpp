// The "Ferramenta" selector and the tools it chooses, driven by the right
// button on the canvas, and Esc clearing what they drew. The test canvas is
// 420 x 420, so a 200 x 200 exam fits at a display scale of exactly 2 and is
// drawn at (10, 10).

#include "apoio.h"
#include "caixa_ferramentas.h"

#include <QComboBox>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QPen>
#include <QRegularExpression>
#include <QTest>

namespace {

// Collects the scene's items of one kind. The cast goes by the item's type() value, so T must be a
// graphics item class with its own Type; items of other kinds are skipped.
template <class T>
QList<T*> itens_do_tipo(mirevo::visualizador::mirevo& j)
{
    QList<T*> r;
    for (QGraphicsItem* i : apoio::achar<tela>(j, "canvas")->scene()->items())
        if (auto* t = qgraphicsitem_cast<T*>(i))
            r << t;
    return r;
}

// The labels come in the scene's stacking order, not in the order they were drawn, so tests with
// several labels search the list instead of relying on positions.
QStringList textos(mirevo::visualizador::mirevo& j)
{
    QStringList r;
    for (auto* t : itens_do_tipo<QGraphicsSimpleTextItem>(j)) r << t->text();
    return r;
}

// Picks a tool by its visible name. Changing the index is enough here, with no activated signal to
// send. A name not in the list fails the test and leaves the selector as it was.
void escolher(mirevo::visualizador::mirevo& j, const QString& nome)
{
    auto* combo = apoio::achar<QComboBox>(j, "combo_ferramenta");
    const int indice = combo->findText(nome);
    QVERIFY2(indice >= 0, qPrintable(nome));
    combo->setCurrentIndex(indice);
}

} // namespace

class teste_ferramentas : public QObject {
    Q_OBJECT

private slots:
    void seletor_lista_as_ferramentas_com_a_regua_primeiro()
    {
        auto j = apoio::janela_pronta();
        auto* combo = apoio::achar<QComboBox>(*j, "combo_ferramenta");
        QStringList nomes;
        for (int i = 0; i < combo->count(); ++i) nomes << combo->itemText(i);
        QCOMPARE(nomes, QStringList({"Régua", "Ângulo", "Cobb", "ROI elíptica", "ROI retangular"}));
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(j->ferramentas().escolhida(), 0u);
        auto* botao_direito = apoio::achar<QLabel>(*j, "label_botao_direito");
        QCOMPARE(botao_direito->text(), QStringLiteral("Botão Direito: Medir (Régua)"));
        // Runs from the last entry to the first so that each step changes the index. Starting at
        // 0, already current, the first step would emit no change and would test nothing.
        for (int i = combo->count() - 1; i >= 0; --i) {
            combo->setCurrentIndex(i);
            QCOMPARE(j->ferramentas().escolhida(), std::size_t(i));
            QCOMPARE(botao_direito->text(), QStringLiteral("Botão Direito: Medir (%1)").arg(nomes[i]));
        }
    }

    void roi_com_o_botao_direito_data()
    {
        QTest::addColumn<QString>("ferramenta");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("elipses");
        QTest::addColumn<QString>("area");
        // 100 x 80 canvas pixels are 50 x 40 image pixels of 0.5 x 0.25 mm.
        QTest::newRow("retangular") << "ROI retangular" << 4 << 0 << "Área 250.0 mm²";
        // The empty text means no exact area is compared for the ellipse; only the form of its
        // label is checked.
        QTest::newRow("eliptica") << "ROI elíptica" << 0 << 1 << QString();
    }

    void roi_com_o_botao_direito()
    {
        QFETCH(QString, ferramenta);
        QFETCH(int, linhas);
        QFETCH(int, elipses);
        QFETCH(QString, area);
        apoio::janela_de_teste j;
        // The first spacing is between rows and the second between columns: the box is 50 x 0.25 =
        // 12.5 mm wide and 40 x 0.5 = 20 mm high, which gives 250 mm².
        QVERIFY2(j.carregar(apoio::cinza(200, 200, "0.5\\0.25")), qPrintable(j.dialogos.erros.join(';')));
        escolher(*j, ferramenta);
        apoio::arrastar(*j, Qt::RightButton, QPointF(50, 50), QPointF(150, 130));

        // Releasing the button completes the ROI; a single drag is the whole measurement.
        QVERIFY(!j->ferramentas().ativa().em_andamento());
        QCOMPARE(itens_do_tipo<QGraphicsLineItem>(*j).size(), linhas);
        const auto contornos = itens_do_tipo<QGraphicsEllipseItem>(*j);
        QCOMPARE(contornos.size(), elipses);
        for (auto* e : contornos) {
            // The rectangle is in canvas pixels, from the press at (50, 50) to the release at
            // (150, 130), not in image pixels.
            QCOMPARE(e->rect(), QRectF(50, 50, 100, 80));
            QCOMPARE(e->pen().color(), QColor("yellow"));
            QCOMPARE(e->pen().dashPattern(), QList<qreal>({2.0, 2.0}));
            QCOMPARE(e->brush().style(), Qt::NoBrush);
        }
        const QStringList rotulos = textos(*j);
        // The four patterns check the form of each label, one decimal for mean, deviation and
        // area, and that each appears exactly once.
        QCOMPARE(rotulos.filter(QRegularExpression("^Média -?[0-9]+\\.[0-9]$")).size(), 1);
        QCOMPARE(rotulos.filter(QRegularExpression("^DP [0-9]+\\.[0-9]$")).size(), 1);
        QCOMPARE(rotulos.filter(QRegularExpression("^Mín -?[0-9.]+ · Máx -?[0-9.]+$")).size(), 1);
        QCOMPARE(rotulos.filter(QRegularExpression("^Área [0-9]+\\.[0-9] mm²$")).size(), 1);
        if (!area.isEmpty()) QVERIFY2(rotulos.contains(area), qPrintable(rotulos.join(';')));
        // The ruler's drawings are another tool's: none here.
        QCOMPARE(j->ferramentas().desenhos().front(), ::mirevo::desenho{});
    }

    void angulo_em_dois_arrastos()
    {
        apoio::janela_de_teste j;
        QVERIFY2(j.carregar(apoio::cinza(200, 200)), qPrintable(j.dialogos.erros.join(';')));
        escolher(*j, "Ângulo");
        apoio::arrastar(*j, Qt::RightButton, QPointF(100, 100), QPointF(200, 100));
        QCOMPARE(itens_do_tipo<QGraphicsLineItem>(*j).size(), 1);
        // One arm gives no angle yet, so there is a line but no label.
        QVERIFY(textos(*j).isEmpty());
        // The second arm starts at the first drag's start, (100, 100), and not where this press
        // lands. From there to (100, 200) is straight down, 90° from the first arm; from (130,
        // 130) it would be slanted.
        apoio::arrastar(*j, Qt::RightButton, QPointF(130, 130), QPointF(100, 200));
        QCOMPARE(itens_do_tipo<QGraphicsLineItem>(*j).size(), 2);
        QCOMPARE(textos(*j), QStringList({"90.0°"}));
    }

    // Esc clears every tool's drawings, not only the active one's; the
    // image stays.
    void esc_apaga_as_medidas()
    {
        apoio::janela_de_teste j;
        QVERIFY2(j.carregar(apoio::cinza(200, 200, "0.5\\0.25")), qPrintable(j.dialogos.erros.join(';')));
        // The ruler is the tool a new window starts with, so this drag needs no choice before it.
        apoio::arrastar(*j, Qt::RightButton, QPointF(50, 50), QPointF(150, 50));
        escolher(*j, "ROI elíptica");
        apoio::arrastar(*j, Qt::RightButton, QPointF(50, 80), QPointF(150, 180));
        QVERIFY(apoio::quantidade_itens(*j) > 3);
        // The key goes to the window itself, not to the canvas.
        QTest::keyClick(j.janela.get(), Qt::Key_Escape);
        // The one item left is the exam's image, confirmed on the next line.
        QCOMPARE(apoio::quantidade_itens(*j), 1);
        QVERIFY(apoio::imagem(*j));
        // Checks each tool's own record as well as the scene, since a drawing kept there could
        // come back at the next redraw.
        for (const auto& d : j->ferramentas().desenhos()) QCOMPARE(d, ::mirevo::desenho{});
        QVERIFY(!j->carregando());
    }
};

QTEST_MAIN(teste_ferramentas)
#include "teste_ferramentas.moc"
