/*
 * Paints the texts and the scale bar over the viewport. definir stores a new text and asks for a
 * repaint; paintEvent then has posicionar_textos lay everything out for the current size. No
 * layout is kept between paints, so a resize leaves nothing stale.
 */
#include "sobreposicao.h"

#include "fonte.h"
#include "textos_posicionados.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace mirevo::visualizador {

namespace {

constexpr int pontos_texto = 10;

// White letters in a dark outline read on a white picture and on black.
void escrever(QPainter& pintor, const QFont& fonte, QPointF base, const QString& texto)
{
    QPainterPath caminho;
    caminho.addText(base, fonte, texto);
    // The 3-pixel stroke straddles the letter's edge; filling afterwards covers its inner half and
    // leaves about 1.5 pixels of dark rim.
    pintor.strokePath(caminho, QPen(QColor(0, 0, 0, 220), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    pintor.fillPath(caminho, Qt::white);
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
    // Qt does not resize a child with its parent, so the overlay copies the size itself; the
    // viewport still gets the event.
    if (objeto == parent() && evento->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(objeto, evento);
}

void sobreposicao::paintEvent(QPaintEvent*)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QFont fonte = fonte_arial_negrito(pontos_texto);
    const sobreposicao_posta posta = posicionar_textos(texto_, size(), fonte);
    for (const texto_posto& t : posta.textos) escrever(pintor, fonte, t.base, t.texto);
    if (const auto& barra = posta.barra) {
        const QLineF& linha = barra->linha;
        QPainterPath traco;
        traco.moveTo(linha.p1() + QPointF(0, -5));
        traco.lineTo(linha.p1());
        traco.lineTo(linha.p2());
        traco.lineTo(linha.p2() + QPointF(0, -5));
        // Dark at 4 pixels first, then white at 2 on top: one dark pixel shows on each side.
        pintor.strokePath(traco, QPen(QColor(0, 0, 0, 220), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        pintor.strokePath(traco, QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    }
}

} // namespace mirevo::visualizador
