/*
 * Creates one QShortcut per chord and connects it to a callback from acoes or, for Ctrl+Q, to
 * closing the window. The callbacks are copied into the connections, so acoes itself may go away
 * after the call, but whatever they refer to must last as long as the chords can fire.
 */
#include "atalhos.h"

#include <QShortcut>
#include <QWidget>

namespace mirevo::visualizador {

void ligar_atalhos(QWidget& janela, const acoes_atalhos& acoes)
{
    // The window is the shortcut's parent and so deletes it. Binding a chord twice on one window
    // would make it ambiguous, and Qt then does not emit activated.
    const auto ligar = [&janela](QKeyCombination tecla, std::function<void()> acao) {
        QObject::connect(new QShortcut(QKeySequence(tecla), &janela), &QShortcut::activated,
                         &janela, std::move(acao));
    };
    const auto mais_zoom = [zoom = acoes.zoom_por_passo] { zoom(1); };
    ligar(Qt::CTRL | Qt::Key_Plus, mais_zoom);
    // Where '+' needs Shift, Ctrl with the same key unshifted serves too.
    ligar(Qt::CTRL | Qt::Key_Equal, mais_zoom);
    ligar(Qt::CTRL | Qt::Key_Minus, [zoom = acoes.zoom_por_passo] { zoom(-1); });
    ligar(Qt::CTRL | Qt::Key_0, acoes.resetar_vista);
    ligar(Qt::CTRL | Qt::Key_Q, [&janela] { janela.close(); });
    ligar(Qt::CTRL | Qt::Key_PageDown, [avancar = acoes.avancar_na_pasta] { avancar(1); });
    ligar(Qt::CTRL | Qt::Key_PageUp, [avancar = acoes.avancar_na_pasta] { avancar(-1); });
    // QKeyCombination's constructor from a bare key is explicit, so it is spelled out where no
    // modifier builds one with the | operator.
    ligar(QKeyCombination(Qt::Key_R), [girar = acoes.girar] { girar(1); });
    ligar(Qt::SHIFT | Qt::Key_R, [girar = acoes.girar] { girar(-1); });
    ligar(QKeyCombination(Qt::Key_H), acoes.espelhar_h);
    ligar(QKeyCombination(Qt::Key_V), acoes.espelhar_v);
    ligar(Qt::CTRL | Qt::Key_I, acoes.inverter);
}

} // namespace mirevo::visualizador
