/*
 * Overrides a single style hint, the tooltip delay, and passes the others to the base style.
 */
#include "estilo_dica.h"

#include <QApplication>

namespace mirevo::visualizador {

// Built from the style's name because QProxyStyle would take ownership of a style object passed to
// it.
estilo_dica::estilo_dica(QObject* dono) : QProxyStyle(QApplication::style()->name())
{
    setParent(dono);
}

int estilo_dica::styleHint(StyleHint dica, const QStyleOption* opcao, const QWidget* widget,
                           QStyleHintReturn* retorno) const
{
    if (dica == QStyle::SH_ToolTip_WakeUpDelay)
        return atraso_ms;
    return QProxyStyle::styleHint(dica, opcao, widget, retorno);
}

} // namespace mirevo::visualizador
