#include "item_imagem.h"

#include "renderizador.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {

// Enough for a few screens of tiles; older ones go first.
constexpr qsizetype limite_cache_bytes = 16 << 20;

// Hands the pixel buffer to QImage without copying it.
QImage para_qimage(mirevo::imagem8&& imagem)
{
    auto* dono = new mirevo::imagem8(std::move(imagem));
    const auto formato = dono->canais == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8;
    return QImage(dono->dados.data(), dono->largura, dono->altura,
                  static_cast<qsizetype>(dono->passo()), formato,
                  [](void* p) { delete static_cast<mirevo::imagem8*>(p); }, dono);
}

} // namespace

item_imagem::item_imagem(std::shared_ptr<const mirevo::renderizador> renderizador)
    : renderizador_(std::move(renderizador)),
      largura_(renderizador_->largura_saida()),
      altura_(renderizador_->altura_saida()),
      ladrilhos_(limite_cache_bytes)
{
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
}

QRectF item_imagem::boundingRect() const { return QRectF(0, 0, largura_, altura_); }

void item_imagem::paint(QPainter* pintor, const QStyleOptionGraphicsItem* opcao, QWidget*)
{
    const QRect exposto = opcao->exposedRect.toAlignedRect() & QRect(0, 0, largura_, altura_);
    if (exposto.isEmpty())
        return;
    for (int linha = exposto.top() / lado_ladrilho; linha <= exposto.bottom() / lado_ladrilho; ++linha)
        for (int coluna = exposto.left() / lado_ladrilho; coluna <= exposto.right() / lado_ladrilho;
             ++coluna)
            pintor->drawImage(QPoint(coluna * lado_ladrilho, linha * lado_ladrilho),
                              ladrilho(coluna, linha));
}

QImage item_imagem::ladrilho(int coluna, int linha)
{
    const quint64 chave = (quint64(quint32(linha)) << 32) | quint32(coluna);
    if (const QImage* guardado = ladrilhos_.object(chave))
        return *guardado;
    QImage novo;
    try {
        novo = para_qimage(renderizador_->regiao(coluna * lado_ladrilho, linha * lado_ladrilho,
                                                 lado_ladrilho, lado_ladrilho));
    } catch (...) {
        // A paint cannot report anything; the tile stays black and is asked
        // for again at the next paint.
        return {};
    }
    ladrilhos_.insert(chave, new QImage(novo), novo.sizeInBytes());
    return novo;
}
