#include "item_imagem.h"

#include "imagem_qt.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace {

// Enough for a few screens of tiles; older ones go first.
constexpr qsizetype limite_cache_bytes = 16 << 20;

int em_pixels_do_dispositivo(int logico, qreal razao)
{
    return std::max(1, static_cast<int>(std::lround(logico * razao)));
}

} // namespace

item_imagem::item_imagem(std::shared_ptr<const mirevo::renderizador> renderizador,
                         const mirevo::pedido_render& pedido)
    : renderizador_(std::move(renderizador)), logico_(pedido), pedido_(pedido), ladrilhos_(limite_cache_bytes)
{
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
}

QRectF item_imagem::boundingRect() const { return QRectF(0, 0, logico_.largura, logico_.altura); }

void item_imagem::usar_razao(qreal razao)
{
    if (razao == razao_)
        return;
    pedido_.largura = em_pixels_do_dispositivo(logico_.largura, razao);
    pedido_.altura = em_pixels_do_dispositivo(logico_.altura, razao);
    razao_ = razao;
    ladrilhos_.clear();
}

void item_imagem::paint(QPainter* pintor, const QStyleOptionGraphicsItem* opcao, QWidget*)
{
    usar_razao(std::max<qreal>(1, pintor->device()->devicePixelRatio()));
    const QRectF logico = opcao->exposedRect & boundingRect();
    if (logico.isEmpty())
        return;
    const QRect exposto = QRectF(logico.topLeft() * razao_, logico.size() * razao_).toAlignedRect()
        & QRect(0, 0, pedido_.largura, pedido_.altura);
    for (int linha = exposto.top() / lado_ladrilho; linha <= exposto.bottom() / lado_ladrilho; ++linha)
        for (int coluna = exposto.left() / lado_ladrilho; coluna <= exposto.right() / lado_ladrilho;
             ++coluna)
            pintor->drawImage(QPointF(coluna * lado_ladrilho, linha * lado_ladrilho) / razao_,
                              ladrilho(coluna, linha));
}

QImage item_imagem::ladrilho(int coluna, int linha)
{
    const quint64 chave = (quint64(quint32(linha)) << 32) | quint32(coluna);
    if (const QImage* guardado = ladrilhos_.object(chave))
        return *guardado;
    QImage novo;
    try {
        novo = para_qimage(renderizador_->regiao(pedido_, coluna * lado_ladrilho, linha * lado_ladrilho,
                                                 lado_ladrilho, lado_ladrilho));
    } catch (...) {
        // A paint cannot report anything; the tile stays black and is asked
        // for again at the next paint.
        return {};
    }
    novo.setDevicePixelRatio(razao_);
    ladrilhos_.insert(chave, new QImage(novo), novo.sizeInBytes());
    return novo;
}
