/*
 * Moves the picture to the heap, so its samples stay put until the QImage's cleanup callback
 * deletes it.
 */
#include "imagem_qt.h"

QImage para_qimage(mirevo::imagem8&& imagem)
{
    auto* dono = new mirevo::imagem8(std::move(imagem));
    const auto formato = dono->canais == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8;
    return QImage(dono->dados.data(), dono->largura, dono->altura, static_cast<qsizetype>(dono->passo()),
                  formato, [](void* p) { delete static_cast<mirevo::imagem8*>(p); }, dono);
}
