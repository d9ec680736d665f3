// Zoom, pan and the distance ruler: the canvas's mouse handlers.

#include "mirevo.h"

#include "slider_continuo.h"

#include <QFont>
#include <QMouseEvent>
#include <QPen>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace visualizador {

void mirevo::zoom_pelo_slider(double valor)
{
    zoom_fator = valor;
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
    // One step per event whatever its size; no delta counts as zooming out.
    const double passo = evento->angleDelta().y() > 0 ? 0.2 : -0.2;
    zoom_fator = std::max(1.0, std::min(8.0, zoom_fator + passo));
    slider_zoom->definir_valor(zoom_fator);
    atualizar_zoom_label();
    atualizar_imagem();
}

void mirevo::iniciar_pan(QMouseEvent* evento) { canvas->marcar(evento->position()); }

void mirevo::executar_pan(QMouseEvent* evento) { canvas->arrastar(evento->position()); }

void mirevo::iniciar_regua(QMouseEvent* evento)
{
    if (!pixel_original)
        return;
    ponto_inicio = canvas->para_tela(evento->position());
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
    canvas->mover_linha(*linha_guia, QLineF(*ponto_inicio, canvas->para_tela(evento->position())));
}

void mirevo::finalizar_regua(QMouseEvent* evento)
{
    if (!ponto_inicio)
        return;
    const QPointF fim = canvas->para_tela(evento->position());
    const QPointF inicio = *std::exchange(ponto_inicio, std::nullopt);
    // Without a render there is no scale to measure with.
    if (!escala_atual)
        return;
    const double dx = std::abs(fim.x() - inicio.x()) / *escala_atual;
    const double dy = std::abs(fim.y() - inicio.y()) / *escala_atual;
    const double horizontal = dx * escala_pixel_mm.second;
    const double vertical = dy * escala_pixel_mm.first;
    const double distancia = std::sqrt(horizontal * horizontal + vertical * vertical);
    canvas->criar_texto(QPointF(fim.x(), fim.y() + 15), QString::asprintf("%.2f mm", distancia),
                        QFont(QStringLiteral("Arial"), 12, QFont::Bold),
                        QColor(QStringLiteral("yellow")));
}

} // namespace visualizador
