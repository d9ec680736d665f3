#include "sobreposicao.h"

#include "fonte.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <string>
#include <vector>

namespace mirevo::visualizador {

namespace {

constexpr double margem = 8;
constexpr int pontos_texto = 10;

// White letters in a dark outline read on a white picture and on black.
void escrever(QPainter& pintor, const QFont& fonte, QPointF base, const QString& texto)
{
    QPainterPath caminho;
    caminho.addText(base, fonte, texto);
    pintor.strokePath(caminho, QPen(QColor(0, 0, 0, 220), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    pintor.fillPath(caminho, Qt::white);
}

// Lines stacked from the top or the bottom of the viewport, against its
// left or right edge.
void escrever_canto(QPainter& pintor, const QFont& fonte, const QRectF& area, const std::vector<std::string>& linhas,
                    bool direita, bool embaixo)
{
    const QFontMetricsF medidas(fonte);
    const double altura = medidas.lineSpacing();
    double y = embaixo ? area.bottom() - margem - medidas.descent() - altura * double(linhas.size() - 1)
                       : area.top() + margem + medidas.ascent();
    for (const auto& linha : linhas) {
        const QString texto = QString::fromStdString(linha);
        const double x = direita ? area.right() - margem - medidas.horizontalAdvance(texto) : area.left() + margem;
        escrever(pintor, fonte, QPointF(x, y), texto);
        y += altura;
    }
}

} // namespace

sobreposicao::sobreposicao(QWidget* visor) : QWidget(visor)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(visor->rect());
    visor->installEventFilter(this);
}

void sobreposicao::definir(::mirevo::texto_na_imagem texto)
{
    if (texto == texto_) return;
    texto_ = std::move(texto);
    update();
}

bool sobreposicao::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == parent() && evento->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(objeto, evento);
}

void sobreposicao::paintEvent(QPaintEvent*)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QFont fonte = fonte_arial_negrito(pontos_texto);
    const QRectF area = rect();
    escrever_canto(pintor, fonte, area, texto_.superior_esquerdo, false, false);
    escrever_canto(pintor, fonte, area, texto_.superior_direito, true, false);
    escrever_canto(pintor, fonte, area, texto_.inferior_esquerdo, false, true);
    escrever_canto(pintor, fonte, area, texto_.inferior_direito, true, true);

    const QFontMetricsF medidas(fonte);
    const auto centrado = [&](QPointF centro, const std::string& texto) {
        const QString linha = QString::fromStdString(texto);
        const QPointF base(centro.x() - medidas.horizontalAdvance(linha) / 2,
                           centro.y() + (medidas.ascent() - medidas.descent()) / 2);
        escrever(pintor, fonte, base, linha);
    };
    const double meio_linha = medidas.height() / 2;
    if (const auto& letras = texto_.orientacao) {
        const QPointF meio = area.center();
        centrado({area.left() + margem + medidas.horizontalAdvance(QString::fromStdString(letras->esquerda)) / 2,
                  meio.y()},
                 letras->esquerda);
        centrado({area.right() - margem - medidas.horizontalAdvance(QString::fromStdString(letras->direita)) / 2,
                  meio.y()},
                 letras->direita);
        centrado({meio.x(), area.top() + margem + meio_linha}, letras->topo);
        centrado({meio.x(), area.bottom() - margem - meio_linha}, letras->baixo);
    }
    if (const auto& barra = texto_.barra) {
        // Above the bottom letter, its label above it.
        const double y = area.bottom() - margem - 2 * meio_linha - 10;
        const double meio = area.center().x();
        const QLineF linha(meio - barra->pixels / 2, y, meio + barra->pixels / 2, y);
        QPainterPath traco;
        traco.moveTo(linha.p1() + QPointF(0, -5));
        traco.lineTo(linha.p1());
        traco.lineTo(linha.p2());
        traco.lineTo(linha.p2() + QPointF(0, -5));
        pintor.strokePath(traco, QPen(QColor(0, 0, 0, 220), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        pintor.strokePath(traco, QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        centrado({meio, y - 9 - meio_linha}, ::mirevo::rotulo_barra(*barra));
    }
}

} // namespace mirevo::visualizador
