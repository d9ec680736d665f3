// Zoom, pan and the distance ruler: the canvas's mouse handlers.

#include "mirevo.h"

#include "slider_continuo.h"
#include "textos_exame.h"

#include <QFont>
#include <QMouseEvent>
#include <QPen>
#include <QWheelEvent>

#include <utility>

namespace visualizador {

namespace {

::mirevo::ponto na_janela(const QMouseEvent* evento)
{
    return {evento->position().x(), evento->position().y()};
}

QPointF na_tela(const ::mirevo::vista& vista, const QMouseEvent* evento)
{
    const auto p = vista.para_tela(na_janela(evento));
    return {p.x, p.y};
}

} // namespace

void mirevo::zoom_pelo_slider(double valor)
{
    vista_.definir_zoom(valor);
    atualizar_zoom_label();
    atualizar_imagem();
}

void mirevo::zoom_pelo_mouse(QWheelEvent* evento)
{
    if (!pixel_original)
        return;
    // Touchpads open and close a gesture with empty events that are no motion.
    const auto fase = evento->phase();
    if (evento->angleDelta().isNull() && (fase == Qt::ScrollBegin || fase == Qt::ScrollEnd))
        return;
    zoom_por_passo(evento->angleDelta().y());
}

void mirevo::zoom_por_passo(int delta)
{
    if (!pixel_original)
        return;
    vista_.passo_roda(delta);
    slider_zoom->definir_valor(vista_.zoom());
    atualizar_zoom_label();
    atualizar_imagem();
}

void mirevo::iniciar_pan(QMouseEvent* evento) { vista_.marcar(na_janela(evento)); }

void mirevo::executar_pan(QMouseEvent* evento)
{
    const QSize janela = canvas->viewport()->size();
    vista_.arrastar(na_janela(evento), janela.width(), janela.height());
    mostrar_origem();
}

void mirevo::iniciar_regua(QMouseEvent* evento)
{
    if (!pixel_original)
        return;
    ponto_inicio = na_tela(vista_, evento);
    // Qt measures dashes in pen widths: 2 x 2 px drawn, 2 x 2 px skipped. Flat
    // caps keep the dashes from growing into the gaps.
    QPen caneta(QColor(QStringLiteral("yellow")), 2, Qt::CustomDashLine, Qt::FlatCap);
    caneta.setDashPattern({2.0, 2.0});
    linha_guia = canvas->criar_linha(QLineF(0, 0, 0, 0), caneta);
}

void mirevo::atualizar_regua(QMouseEvent* evento)
{
    if (!ponto_inicio)
        return;
    canvas->mover_linha(*linha_guia, QLineF(*ponto_inicio, na_tela(vista_, evento)));
}

void mirevo::finalizar_regua(QMouseEvent* evento)
{
    if (!ponto_inicio)
        return;
    const QPointF fim = na_tela(vista_, evento);
    const QPointF inicio = *std::exchange(ponto_inicio, std::nullopt);
    // Without a render there is no scale to measure with.
    const auto distancia = vista_.distancia({inicio.x(), inicio.y()}, {fim.x(), fim.y()});
    if (!distancia)
        return;
    canvas->criar_texto(QPointF(fim.x(), fim.y() + 15),
                        QString::fromStdString(::mirevo::texto_medida(*distancia, vista_.unidade())),
                        QFont(QStringLiteral("Arial"), 12, QFont::Bold),
                        QColor(QStringLiteral("yellow")));
}

} // namespace visualizador
