/*
 * Maps a double range onto integer slider steps and back: definir_valor brings in the program's
 * values, posicao_alterada the user's moves, and valor_ keeps whichever came last.
 */
#include "slider_continuo.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace mirevo::visualizador {

slider_continuo::slider_continuo(double de, double para, double padrao, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), de_(de), para_(para), valor_(de)
{
    setRange(0, passos);
    setSingleStep(passos / 100);
    setPageStep(passos / 10);
    connect(this, &QSlider::valueChanged, this, &slider_continuo::posicao_alterada);
    definir_valor(padrao);
}

void slider_continuo::definir_valor(double valor)
{
    valor_ = std::clamp(valor, de_, para_);
    // With signals on, posicao_alterada would overwrite valor_ with the step's value: from 0 to 3,
    // 1.0 sits at step 3333 and would read 0.9999.
    const QSignalBlocker silencio(this);
    setValue(static_cast<int>(std::lround((valor_ - de_) / (para_ - de_) * passos)));
}

void slider_continuo::posicao_alterada(int posicao)
{
    // The far end reads as the exact bound, so Nitidez at its end gives 5 passes.
    valor_ = posicao >= passos ? para_ : de_ + (para_ - de_) * posicao / passos;
    emit valor_alterado(valor_);
}

} // namespace mirevo::visualizador
