// The image item painted on devices with more pixels than logical units: it
// must show the render made at device resolution, not a stretched logical
// one, while keeping its logical size. And its heavy tiles, computed in the
// background: a paint computes nothing of them, keeps the picture it
// replaced, and the tiles that arrive equal the synchronous render; an
// overtaken render is dropped.

#include "item_imagem.h"
#include "imagem_qt.h"
#include "render_em_fundo.h"
#include "renderizador.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(QRectF)

using mirevo::visualizador::item_imagem;
using mirevo::visualizador::render_em_fundo;

namespace {

constexpr int largura_logica = 300;
constexpr int altura_logica = 200;

// Uneven values: any stretching or shift of the picture changes pixels.
std::shared_ptr<const mirevo::pixels_normalizados> pixels_irregulares()
{
    mirevo::matriz_pixels m;
    m.linhas = 41;
    m.colunas = 57;
    m.canais = 3;
    for (std::size_t i = 0; i < m.total_amostras(); ++i)
        m.dados.push_back(std::byte((i * 97 + i / 7 * 31) % 251));
    return std::make_shared<const mirevo::pixels_normalizados>(std::move(m));
}

QRgb cor(const mirevo::imagem8& imagem, int x, int y)
{
    const std::uint8_t* p = imagem.linha(y) + std::size_t(x) * imagem.canais;
    return qRgb(p[0], p[1], p[2]);
}

// Where `alvo` differs from `esperada` drawn at `canto`, within `conferir`
// (device pixels); empty when nowhere.
QString diferenca(const QImage& alvo, const mirevo::imagem8& esperada, QPoint canto, const QRect& conferir)
{
    for (int y = conferir.top(); y <= conferir.bottom(); ++y)
        for (int x = conferir.left(); x <= conferir.right(); ++x) {
            const QRgb visto = alvo.pixel(x, y) & 0xffffff;
            const QRgb esperado = cor(esperada, x - canto.x(), y - canto.y()) & 0xffffff;
            if (visto != esperado)
                return QString("(%1, %2): visto %3, esperado %4").arg(x).arg(y).arg(visto, 6, 16).arg(esperado, 6, 16);
        }
    return {};
}

bool todo_preto(const QImage& alvo)
{
    for (int y = 0; y < alvo.height(); ++y)
        for (int x = 0; x < alvo.width(); ++x)
            if ((alvo.pixel(x, y) & 0xffffff) != 0)
                return false;
    return true;
}

QImage pintar(item_imagem& item, QSize tamanho, qreal razao = 1)
{
    QImage alvo(int(tamanho.width() * razao), int(tamanho.height() * razao), QImage::Format_RGB32);
    alvo.setDevicePixelRatio(razao);
    alvo.fill(Qt::black);
    QStyleOptionGraphicsItem opcao;
    opcao.exposedRect = QRectF(QPointF(0, 0), tamanho);
    QPainter pintor(&alvo);
    item.paint(&pintor, &opcao, nullptr);
    return alvo;
}

// Until the background has nothing pending; false if it never ends.
bool esperar_fundo(const render_em_fundo& fundo)
{
    return QTest::qWaitFor([&] { return !fundo.ocupado(); }, 30000);
}

} // namespace

class teste_item_imagem : public QObject {
    Q_OBJECT
private slots:
    void pinta_na_resolucao_do_dispositivo_data()
    {
        QTest::addColumn<qreal>("razao");
        QTest::addColumn<QRectF>("exposto");
        const QRectF tudo(0, 0, largura_logica, altura_logica);
        QTest::newRow("razao_1") << qreal(1) << tudo;
        QTest::newRow("razao_2") << qreal(2) << tudo;
        QTest::newRow("razao_3") << qreal(3) << tudo;
        QTest::newRow("razao_2_parte_entre_ladrilhos") << qreal(2) << QRectF(120.5, 60, 90, 75);
    }
    void pinta_na_resolucao_do_dispositivo()
    {
        QFETCH(qreal, razao);
        QFETCH(QRectF, exposto);
        const auto pixels = pixels_irregulares();
        auto renderizador = std::make_shared<const mirevo::renderizador>(pixels);
        item_imagem item(renderizador, {{10, 1.3, 1}, largura_logica, altura_logica});

        QImage alvo(int(largura_logica * razao), int(altura_logica * razao), QImage::Format_RGB32);
        alvo.setDevicePixelRatio(razao);
        alvo.fill(Qt::black);
        QStyleOptionGraphicsItem opcao;
        opcao.exposedRect = exposto;
        {
            QPainter pintor(&alvo);
            item.paint(&pintor, &opcao, nullptr);
        }
        QCOMPARE(item.boundingRect(), QRectF(0, 0, largura_logica, altura_logica));

        mirevo::renderizador referencia(pixels);
        const mirevo::imagem8 esperada = referencia.completa({{10, 1.3, 1}, alvo.width(), alvo.height()});
        const QRect conferir = QRectF(exposto.topLeft() * razao, exposto.size() * razao).toAlignedRect();
        const QString visto = diferenca(alvo, esperada, {0, 0}, conferir);
        QVERIFY2(visto.isEmpty(), qPrintable(visto));
    }

    // A slider move makes a new item with a new request; on a screen of
    // ratio 2 it must find the Lanczos tables of the device size still
    // there, and a paint at another ratio must not evict them.
    void brilho_reaproveita_tabelas_na_razao_2()
    {
        const auto renderizador = std::make_shared<const mirevo::renderizador>(pixels_irregulares());
        QStyleOptionGraphicsItem opcao;
        opcao.exposedRect = QRectF(0, 0, largura_logica, altura_logica);
        const auto pintar = [&](double brilho, qreal razao) {
            QImage alvo(int(largura_logica * razao), int(altura_logica * razao), QImage::Format_RGB32);
            alvo.setDevicePixelRatio(razao);
            item_imagem item(renderizador, {{brilho, 1.3, 1}, largura_logica, altura_logica});
            QPainter pintor(&alvo);
            item.paint(&pintor, &opcao, nullptr);
        };
        pintar(10, 2);
        QCOMPARE(renderizador->tabelas_calculadas(), std::size_t(2));
        pintar(20, 2);
        pintar(-30, 2);
        QCOMPARE(renderizador->tabelas_calculadas(), std::size_t(2));
        pintar(40, 1);
        QCOMPARE(renderizador->tabelas_calculadas(), std::size_t(4));
        pintar(50, 2);
        pintar(60, 1);
        QCOMPARE(renderizador->tabelas_calculadas(), std::size_t(4));
    }

    // Every tile is heavy work here (a limit of 0 units). With nothing to
    // replace, the first paint shows nothing under the busy cursor; with an
    // old picture, that picture, where it was. Once the background is done
    // the picture is exactly the synchronous render.
    void tiles_pesados_chegam_do_fundo_data()
    {
        QTest::addColumn<qreal>("razao");
        QTest::addColumn<bool>("com_anterior");
        QTest::newRow("razao_1_sem_anterior") << qreal(1) << false;
        QTest::newRow("razao_2_sem_anterior") << qreal(2) << false;
        QTest::newRow("razao_1_com_anterior") << qreal(1) << true;
        QTest::newRow("razao_2_com_anterior") << qreal(2) << true;
    }
    void tiles_pesados_chegam_do_fundo()
    {
        QFETCH(qreal, razao);
        QFETCH(bool, com_anterior);
        const auto pixels = pixels_irregulares();
        const auto renderizador = std::make_shared<const mirevo::renderizador>(pixels);
        render_em_fundo fundo(0);
        const QSize tamanho(largura_logica, altura_logica);
        const mirevo::pedido_render antigo{{-20, 0.8, 0}, 200, 150};
        const mirevo::pedido_render novo{{10, 1.3, 1}, largura_logica, altura_logica};
        const QPoint canto_anterior(30, 20);  // logical, in the new item's coordinates

        item_imagem item(renderizador, novo, &fundo);
        if (com_anterior) {
            auto anterior = std::make_unique<item_imagem>(renderizador, antigo);  // synchronous
            pintar(*anterior, QSize(antigo.largura, antigo.altura), razao);
            item.substituir(std::move(anterior), canto_anterior);
        }
        const QImage primeira = pintar(item, tamanho, razao);
        QVERIFY(fundo.ocupado());
        QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor);
        if (com_anterior) {
            const mirevo::imagem8 velha = mirevo::renderizador(pixels).completa(
                {antigo.ajustes, int(antigo.largura * razao), int(antigo.altura * razao)});
            const QRect onde(canto_anterior * razao, QSize(velha.largura, velha.altura));
            const QString visto = diferenca(primeira, velha, onde.topLeft(), onde);
            QVERIFY2(visto.isEmpty(), qPrintable(visto));
            QVERIFY(item.mostra_anterior());
        } else {
            QVERIFY(todo_preto(primeira));
        }

        QVERIFY(esperar_fundo(fundo));
        QVERIFY(!QApplication::overrideCursor());
        const QImage pronta = pintar(item, tamanho, razao);
        QVERIFY(!fundo.ocupado());  // nothing asked again
        QVERIFY(!item.mostra_anterior());
        const mirevo::imagem8 esperada = mirevo::renderizador(pixels).completa(
            {novo.ajustes, pronta.width(), pronta.height()});
        const QString visto = diferenca(pronta, esperada, {0, 0}, pronta.rect());
        QVERIFY2(visto.isEmpty(), qPrintable(visto));
    }

    // Two requests in a row: only the newest is delivered, and it is the
    // render it asked for. An item deleted before its tiles arrive drops them.
    void render_superado_e_descartado()
    {
        const auto pixels = pixels_irregulares();
        const auto renderizador = std::make_shared<const mirevo::renderizador>(pixels);
        render_em_fundo fundo(0);
        const mirevo::pedido_render velho{{0, 1, 0}, 400, 300};
        const mirevo::pedido_render novo{{40, 1.5, 2}, 400, 300};
        QList<QImage> entregues_velho, entregues_novo;
        const auto primeiro = fundo.pedir(renderizador, velho, {0, 0, 400, 300},
                                          [&](QImage i) { entregues_velho.append(i); });
        const auto segundo = fundo.pedir(renderizador, novo, {50, 20, 200, 100},
                                         [&](QImage i) { entregues_novo.append(i); });
        QVERIFY(!fundo.calculando(primeiro));
        QVERIFY(esperar_fundo(fundo));
        QVERIFY(!fundo.calculando(segundo));
        QTest::qWait(50);  // time for a stray delivery to show up
        QCOMPARE(entregues_velho.size(), 0);
        QCOMPARE(entregues_novo.size(), 1);
        const QImage esperada = para_qimage(mirevo::renderizador(pixels).regiao(novo, 50, 20, 200, 100));
        QCOMPARE(entregues_novo.front().convertToFormat(QImage::Format_RGB32),
                 esperada.convertToFormat(QImage::Format_RGB32));

        auto item = std::make_unique<item_imagem>(renderizador, novo, &fundo);
        pintar(*item, QSize(novo.largura, novo.altura));
        QVERIFY(fundo.ocupado());
        item.reset();
        QVERIFY(esperar_fundo(fundo));
    }
};

QTEST_MAIN(teste_item_imagem)
#include "teste_item_imagem.moc"
