// The image item painted on devices with more pixels than logical units: it
// must show the render made at device resolution, not a stretched logical
// one, while keeping its logical size.

#include "item_imagem.h"
#include "renderizador.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(QRectF)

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
        item_imagem item(renderizador, {10, 1.3, 1, largura_logica, altura_logica});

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
        const mirevo::imagem8 esperada = referencia.completa({10, 1.3, 1, alvo.width(), alvo.height()});
        const QRect conferir = QRectF(exposto.topLeft() * razao, exposto.size() * razao).toAlignedRect();
        for (int y = conferir.top(); y <= conferir.bottom(); ++y)
            for (int x = conferir.left(); x <= conferir.right(); ++x)
                if ((alvo.pixel(x, y) & 0xffffff) != (cor(esperada, x, y) & 0xffffff))
                    QFAIL(qPrintable(QString("(%1, %2): visto %3, esperado %4")
                                         .arg(x).arg(y)
                                         .arg(alvo.pixel(x, y) & 0xffffff, 6, 16)
                                         .arg(cor(esperada, x, y) & 0xffffff, 6, 16)));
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
            item_imagem item(renderizador, {brilho, 1.3, 1, largura_logica, altura_logica});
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
};

QTEST_MAIN(teste_item_imagem)
#include "teste_item_imagem.moc"
