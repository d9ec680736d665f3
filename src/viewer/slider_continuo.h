#pragma once
// A horizontal slider that holds a double. Setting it from the program never
// emits valor_alterado, so a reset renders once instead of once per control;
// only the user's moves do.

#include <QSlider>

namespace mirevo::visualizador {

class slider_continuo : public QSlider {
    Q_OBJECT
public:
    slider_continuo(double de, double para, double padrao, QWidget* parent = nullptr);

    double valor() const { return valor_; }
    double minimo() const { return de_; }
    double maximo() const { return para_; }
    // Programmatic set: clamps to the range and stays silent.
    void definir_valor(double valor);

    // Positions across the range; fine enough to feel continuous.
    static constexpr int passos = 10000;

signals:
    void valor_alterado(double valor);

private:
    void posicao_alterada(int posicao);

    double de_;
    double para_;
    // Kept apart from the integer position so that a value set by the
    // program reads back exactly (1.0, not the nearest step).
    double valor_;
};

} // namespace mirevo::visualizador
