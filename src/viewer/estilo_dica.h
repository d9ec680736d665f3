#pragma once
// Qt waits 700 ms before a tooltip; the toolbar buttons answer after half a
// second. Installed per widget, so the rest of the program keeps its style.

#include <QProxyStyle>

namespace mirevo::visualizador {

class estilo_dica : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int atraso_ms = 500;

    explicit estilo_dica(QObject* dono);

    int styleHint(StyleHint dica, const QStyleOption* opcao, const QWidget* widget,
                  QStyleHintReturn* retorno) const override;
};

} // namespace mirevo::visualizador
