#include "atalhos.h"

#include "mirevo.h"
#include "navegacao_pasta.h"

#include <QShortcut>

#include <functional>

namespace visualizador {

void ligar_atalhos(mirevo& janela)
{
    const auto ligar = [&janela](QKeyCombination tecla, std::function<void()> acao) {
        QObject::connect(new QShortcut(QKeySequence(tecla), &janela), &QShortcut::activated,
                         &janela, std::move(acao));
    };
    const auto mais_zoom = [&janela] { janela.zoom_por_passo(1); };
    ligar(Qt::CTRL | Qt::Key_Plus, mais_zoom);
    // Where '+' needs Shift, Ctrl with the same key unshifted serves too.
    ligar(Qt::CTRL | Qt::Key_Equal, mais_zoom);
    ligar(Qt::CTRL | Qt::Key_Minus, [&janela] { janela.zoom_por_passo(-1); });
    // Like the image handlers, and unlike the button, it waits for an exam.
    ligar(Qt::CTRL | Qt::Key_0, [&janela] {
        if (janela.pixel_original)
            janela.resetar_vista();
    });
    ligar(Qt::CTRL | Qt::Key_Q, [&janela] { janela.close(); });

    auto* navegacao = new navegacao_pasta(janela);
    ligar(Qt::CTRL | Qt::Key_PageDown, [navegacao] { navegacao->avancar(1); });
    ligar(Qt::CTRL | Qt::Key_PageUp, [navegacao] { navegacao->avancar(-1); });
}

} // namespace visualizador
