// Resetting the view, rendering and the summary box.

#include "mirevo.h"

#include "item_imagem.h"
#include "renderizador.h"
#include "slider_continuo.h"
#include "textos_exame.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>

namespace visualizador {

::mirevo::geometria_render mirevo::geometria_para(int lw, int lh, double zoom)
{
    // The canvas must report the size the pending layout gives it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return ::mirevo::calcular_geometria(canvas->viewport()->width(), canvas->viewport()->height(),
                                        lw, lh, zoom);
}

void mirevo::resetar_vista()
{
    zoom_fator = 1.0;
    slider_zoom->definir_valor(1.0);
    atualizar_zoom_label();
    slider_brilho->definir_valor(brilho_padrao);
    slider_contraste->definir_valor(contraste_padrao);
    slider_nitidez->definir_valor(nitidez_padrao);
    atualizar_imagem();
}

void mirevo::atualizar_zoom_label()
{
    label_zoom_pct->setText(QStringLiteral("Zoom: %1%").arg(static_cast<int>(zoom_fator * 100)));
}

void mirevo::atualizar_imagem()
{
    if (!pixel_original)
        return;
    // A render that fails keeps the picture that is on show, without a word.
    try {
        const auto g = geometria_para(renderizador_exame->largura_fonte(),
                                      renderizador_exame->altura_fonte(), zoom_fator);
        renderizador_exame->definir_ajustes(slider_brilho->valor(), slider_contraste->valor(),
                                            slider_nitidez->valor());
        renderizador_exame->definir_tamanho_saida(g.largura, g.altura);
        // The pixels are computed when the item is painted, tile by tile, so
        // a burst of changes before the next paint costs one picture.
        auto item = std::make_unique<item_imagem>(renderizador_exame);
        item->setPos(g.esquerda(), g.topo());
        escala_atual = g.escala_atual;
        canvas->apagar_tudo();
        imagem_tk = canvas->adicionar(item.release());
        canvas->definir_regiao_rolagem(canvas->caixa_itens());
    } catch (const std::exception&) {
    }
}

void mirevo::exibir_metadados()
{
    if (!ds)
        return;
    txt_metadados->setPlainText(QString::fromStdString(::mirevo::texto_resumo(*ds)));
}

} // namespace visualizador
