#pragma once
// The on-image text drawn over the canvas: fixed to the viewport, so a pan
// or a zoom never moves or resamples it, and taken along by a grab of the
// viewport (Ctrl+C).

#include "texto_na_imagem.h"

#include <QWidget>

namespace mirevo::visualizador {

class sobreposicao : public QWidget {
    Q_OBJECT
public:
    // Covers `visor` and follows its size; lets every mouse event through.
    explicit sobreposicao(QWidget* visor);

    void definir(::mirevo::texto_na_imagem texto);
    const ::mirevo::texto_na_imagem& texto() const { return texto_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    ::mirevo::texto_na_imagem texto_;
};

} // namespace mirevo::visualizador
