/*
 * Paints a zoomed render from square tiles, computing just those a paint needs. Each paint settles
 * the device ratio, turns the exposed area into device pixels, has the missing tiles computed,
 * then draws what is kept over whatever remains of the replaced picture. A render enters the cache
 * either within the paint or through a later callback, which asks for a new paint. Tiles, keys and
 * requests are in device pixels, the item's rectangle and the painter in logical ones, and razao_
 * converts between them.
 */
#include "item_imagem.h"

#include "imagem_qt.h"
#include "render_em_fundo.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace mirevo::visualizador {

namespace {

// Enough for a few screens of tiles; older ones go first.
constexpr qsizetype limite_cache_bytes = 16 << 20;

int em_pixels_do_dispositivo(int logico, qreal razao)
{
    // 333 logical pixels at ratio 1.5 give 499.5, rounded to 500. The floor of 1 keeps a tiny size
    // from becoming an empty request.
    return std::max(1, static_cast<int>(std::lround(logico * razao)));
}

} // namespace

item_imagem::item_imagem(std::shared_ptr<const ::mirevo::renderizador> renderizador,
                         const ::mirevo::pedido_render& pedido, render_em_fundo* fundo)
    : renderizador_(std::move(renderizador)), logico_(pedido), pedido_(pedido), ladrilhos_(limite_cache_bytes),
      fundo_(fundo)
{
    // Without this flag Qt reports the whole bounding rectangle as exposed, and a paint would
    // compute the entire zoomed picture.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
}

QRectF item_imagem::boundingRect() const { return QRectF(0, 0, logico_.largura, logico_.altura); }

void item_imagem::substituir(std::unique_ptr<item_imagem> anterior, QPointF deslocamento)
{
    anterior_.reset();
    if (!anterior)
        return;
    // One picture back is enough: an old item that never got a tile hands
    // over the picture it was still showing.
    if (anterior->ladrilhos_.isEmpty() && anterior->anterior_) {
        // Offsets add up: if the skipped item sits at (10, 0) here and its own old picture at (5,
        // 0) in it, that picture belongs at (15, 0).
        deslocamento += anterior->deslocamento_anterior_;
        anterior = std::move(anterior->anterior_);
    }
    // Cuts the chain, so pintar_guardados recurses one level at most and replaced items do not
    // pile up in memory.
    anterior->anterior_.reset();
    anterior_ = std::move(anterior);
    deslocamento_anterior_ = deslocamento;
}

void item_imagem::usar_razao(qreal razao)
{
    if (razao == razao_)
        return;
    // Scaled from logico_, not from the last pedido_, so rounding does not build up over changes
    // of ratio.
    pedido_.largura = em_pixels_do_dispositivo(logico_.largura, razao);
    pedido_.altura = em_pixels_do_dispositivo(logico_.altura, razao);
    razao_ = razao;
    // Keys hold no ratio: a tile left from the old one would be drawn at the wrong place and size.
    ladrilhos_.clear();
}

// Row in the high half, column in the low: column 3, row 2 gives 2 * 2^32 + 3.
quint64 item_imagem::chave(int coluna, int linha) { return (quint64(quint32(linha)) << 32) | quint32(coluna); }

void item_imagem::paint(QPainter* pintor, const QStyleOptionGraphicsItem* opcao, QWidget*)
{
    // Comes first, because the conversion below reads both razao_ and pedido_.
    usar_razao(std::max<qreal>(1, pintor->device()->devicePixelRatio()));
    const QRectF logico = opcao->exposedRect & boundingRect();
    if (logico.isEmpty())
        return;
    // Rounds outwards so that partly covered pixels count: at ratio 1.5, logical x from 1 to 3
    // becomes 1.5 to 4.5, hence columns 1 to 4.
    const QRect exposto = QRectF(logico.topLeft() * razao_, logico.size() * razao_).toAlignedRect()
        & QRect(0, 0, pedido_.largura, pedido_.altura);
    // Room for twice what is exposed, so that a large screen's tiles never
    // evict each other before they are drawn (and are asked for again).
    const qsizetype exposto_bytes = qsizetype(exposto.width() + lado_ladrilho) * (exposto.height() + lado_ladrilho)
        * renderizador_->canais();
    // With one channel, 3840 x 2160 exposed counts as 4096 * 2416 bytes, about 9.9 million; twice
    // that exceeds the fixed limit and replaces it.
    ladrilhos_.setMaxCost(std::max(limite_cache_bytes, 2 * exposto_bytes));
    if (const QRect faltam = faltantes(exposto); !faltam.isEmpty())
        calcular(faltam);
    pintar_guardados(pintor, logico, exposto);
    // Asked again after computing, since a failed or background render leaves gaps that the old
    // picture must still fill.
    if (faltantes(exposto).isEmpty())
        anterior_.reset();
}

QRect item_imagem::faltantes(const QRect& exposto) const
{
    QRect faltam;
    for (int linha = exposto.top() / lado_ladrilho; linha <= exposto.bottom() / lado_ladrilho; ++linha)
        for (int coluna = exposto.left() / lado_ladrilho; coluna <= exposto.right() / lado_ladrilho; ++coluna)
            if (!ladrilhos_.contains(chave(coluna, linha)))
                faltam |= QRect(coluna * lado_ladrilho, linha * lado_ladrilho, lado_ladrilho, lado_ladrilho);
    // The last column and row may be partial: in a picture 600 wide, the third tile is cut to
    // columns 512 to 599.
    return faltam & QRect(0, 0, pedido_.largura, pedido_.altura);
}

void item_imagem::calcular(const QRect& faltam)
{
    // A paint cannot report anything: a render that fails leaves its tiles
    // black, and they are asked for again at the next paint.
    try {
        if (!fundo_) {
            guardar(faltam.topLeft(), para_qimage(renderizador_->regiao(pedido_, faltam.x(), faltam.y(),
                                                                         faltam.width(), faltam.height())));
            return;
        }
        if (fundo_->calculando(pedido_em_fundo_) && em_fundo_.contains(faltam))
            return;
        if (auto leve = renderizador_->regiao_leve(pedido_, faltam.x(), faltam.y(), faltam.width(),
                                                   faltam.height(), fundo_->limite_sincrono())) {
            guardar(faltam.topLeft(), para_qimage(std::move(*leve)));
            return;
        }
    } catch (...) {
        return;
    }
    // Kept with the request's number, so that repaints during the work do not ask again for an
    // area it covers.
    em_fundo_ = faltam;
    pedido_em_fundo_ = fundo_->pedir(
        renderizador_, pedido_, {faltam.x(), faltam.y(), faltam.width(), faltam.height()},
        [this, vivo = std::weak_ptr<char>(vivo_), pedido = pedido_, origem = faltam.topLeft()](QImage imagem) {
            // The item may be gone, or painting at another device ratio.
            if (vivo.expired() || pedido != pedido_)
                return;
            guardar(origem, imagem);
            update();
        });
}

void item_imagem::guardar(QPoint origem, const QImage& imagem)
{
    const QRect feito(origem, imagem.size());
    for (int linha = feito.top() / lado_ladrilho; linha <= feito.bottom() / lado_ladrilho; ++linha)
        for (int coluna = feito.left() / lado_ladrilho; coluna <= feito.right() / lado_ladrilho; ++coluna) {
            const QRect ladrilho =
                QRect(coluna * lado_ladrilho, linha * lado_ladrilho, lado_ladrilho, lado_ladrilho) & feito;
            // The copy owns its pixels, so no tile keeps the whole render alive.
            auto* novo = new QImage(imagem.copy(ladrilho.translated(-origem)));
            novo->setDevicePixelRatio(razao_);
            // The cache owns the tile from here and may delete it at once if it exceeds the
            // budget, so novo must not be used afterwards.
            ladrilhos_.insert(chave(coluna, linha), novo, novo->sizeInBytes());
        }
}

void item_imagem::pintar_guardados(QPainter* pintor, const QRectF& logico, const QRect& exposto)
{
    if (anterior_) {
        pintor->save();
        // Set before the translation, because logico is in this item's coordinates.
        pintor->setClipRect(logico, Qt::IntersectClip);
        pintor->translate(deslocamento_anterior_);
        const QRectF dele = logico.translated(-deslocamento_anterior_) & anterior_->boundingRect();
        if (!dele.isEmpty()) {
            // The old item's tiles were cut at its own last ratio, which may differ from this
            // one's.
            const qreal r = anterior_->razao_;
            anterior_->pintar_guardados(
                pintor, dele,
                QRectF(dele.topLeft() * r, dele.size() * r).toAlignedRect()
                    & QRect(0, 0, anterior_->pedido_.largura, anterior_->pedido_.altura));
        }
        pintor->restore();
    }
    for (int linha = exposto.top() / lado_ladrilho; linha <= exposto.bottom() / lado_ladrilho; ++linha)
        for (int coluna = exposto.left() / lado_ladrilho; coluna <= exposto.right() / lado_ladrilho; ++coluna)
            if (const QImage* guardado = ladrilhos_.object(chave(coluna, linha)))
                pintor->drawImage(QPointF(coluna * lado_ladrilho, linha * lado_ladrilho) / razao_, *guardado);
}

} // namespace mirevo::visualizador
