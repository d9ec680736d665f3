// Resetting the view, rendering and the summary box.

#include "mirevo.h"

#include "item_imagem.h"
#include "renderizador.h"
#include "slider_continuo.h"
#include "textos_exame.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>

namespace mirevo::visualizador {

QSize mirevo::tamanho_canvas()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return canvas->viewport()->size();
}

void mirevo::mostrar_origem()
{
    const auto origem = vista_.origem();
    canvas->definir_origem(QPoint(origem.x, origem.y));
}

void mirevo::resetar_vista()
{
    parar_reproducao();
    vista_.resetar();
    slider_zoom->definir_valor(vista_.zoom());
    atualizar_zoom_label();
    slider_brilho->definir_valor(vista_.brilho());
    slider_contraste->definir_valor(vista_.contraste());
    slider_nitidez->definir_valor(vista_.nitidez());
    selecionar_exibicao_padrao();
    atualizar_imagem();
}

void mirevo::atualizar_zoom_label()
{
    label_zoom_pct->setText(QStringLiteral("Zoom: %1%").arg(vista_.zoom_percentual()));
}

void mirevo::atualizar_imagem()
{
    if (!exibido_)
        return;
    // A render that fails keeps the picture that is on show, without a word.
    try {
        const QSize tamanho = tamanho_canvas();
        const auto g = vista_.enquadrar(tamanho.width(), tamanho.height(),
                                        exibido_.renderizador_exame()->largura_fonte(),
                                        exibido_.renderizador_exame()->altura_fonte());
        // The pixels are computed when the item is painted, tile by tile, so
        // a burst of changes before the next paint costs one picture.
        auto item = std::make_unique<item_imagem>(exibido_.renderizador_exame(), vista_.pedido(g), &canvas->renders());
        item->setPos(g.esquerda(), g.topo());
        // The picture on show stays where it is on the screen until the new
        // one's heavy tiles arrive.
        std::unique_ptr<item_imagem> anterior;
        QPointF no_visor;
        if (imagem_tk) {
            auto retirado = canvas->retirar(*imagem_tk);
            if (retirado && retirado->type() == item_imagem::Type) {
                no_visor = retirado->pos() - canvas->deslocamento();
                anterior.reset(static_cast<item_imagem*>(retirado.release()));
            }
        }
        canvas->apagar_tudo();
        ferramentas_.limpar();
        itens_ferramentas_.clear();
        vista_.aplicar(g, tamanho.width(), tamanho.height());
        mostrar_origem();
        item->substituir(std::move(anterior), no_visor - (item->pos() - canvas->deslocamento()));
        imagem_tk = canvas->adicionar(item.release());
        atualizar_sobreposicao();
    } catch (const std::exception&) {
    }
}

void mirevo::exibir_metadados()
{
    if (!ds)
        return;
    txt_metadados->setPlainText(QString::fromStdString(::mirevo::texto_resumo(*ds)));
}

} // namespace mirevo::visualizador
