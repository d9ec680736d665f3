// Loading an exam, resetting the view, rendering and the summary box.

#include "mirevo.h"

#include "caminho_bytes.h"
#include "cliente_leitor.h"
#include "dialogos.h"
#include "item_imagem.h"
#include "renderizador.h"
#include "slider_continuo.h"
#include "textos_exame.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>

#include <new>

namespace visualizador {

namespace {

// Reading can take seconds; the pointer says so.
struct cursor_ocupado {
    cursor_ocupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cursor_ocupado() { QApplication::restoreOverrideCursor(); }
    cursor_ocupado(const cursor_ocupado&) = delete;
    cursor_ocupado& operator=(const cursor_ocupado&) = delete;
};

} // namespace

::mirevo::geometria_render mirevo::geometria_para(int lw, int lh, double zoom)
{
    // The canvas must report the size the pending layout gives it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return ::mirevo::calcular_geometria(canvas->viewport()->width(), canvas->viewport()->height(),
                                        lw, lh, zoom);
}

void mirevo::carregar_exame_direto(const QString& caminho)
{
    if (caminho.isEmpty())
        return;
    // Everything is prepared in locals and tried once at the reset's settings;
    // the viewer's state changes only when the whole exam is known to display,
    // so a failed load leaves the previous exam intact.
    try {
        const cursor_ocupado ocupado;
        auto lido = ::mirevo::cliente_leitor(::mirevo::limites_carga)
                        .ler(::mirevo::caminho_para_bytes(caminho));
        const auto espacamento = ::mirevo::espacamento_pixel(lido.ds);
        auto pixels = std::make_shared<const ::mirevo::pixels_normalizados>(std::move(lido.pixels));
        auto novo = std::make_shared<::mirevo::renderizador>(pixels);
        const auto g = geometria_para(novo->largura_fonte(), novo->altura_fonte(), 1.0);
        novo->definir_ajustes(brilho_padrao, contraste_padrao, nitidez_padrao);
        novo->definir_tamanho_saida(g.largura, g.altura);
        novo->regiao(0, 0, 1, 1);

        ds = std::move(lido.ds);
        escala_pixel_mm = espacamento;
        pixel_original = std::move(pixels);
        renderizador_exame = std::move(novo);
    } catch (const std::bad_alloc&) {
        dialogos().erro(this, QStringLiteral("Erro"),
                        QStringLiteral("Erro: memória insuficiente para abrir o exame"));
        return;
    } catch (const std::exception& e) {
        dialogos().erro(this, QStringLiteral("Erro"),
                        QStringLiteral("Erro: ") + QString::fromUtf8(e.what()));
        return;
    }
    resetar_vista();
    exibir_metadados();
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
