#include "png.h"

#include <QImage>
#include <QString>

#include <stdexcept>

namespace mirevo_render {

void salvar_png(const mirevo::imagem8& imagem, const std::string& caminho)
{
    const QImage::Format formato = imagem.canais == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8;
    const QImage vista(imagem.dados.data(), imagem.largura, imagem.altura, qsizetype(imagem.passo()), formato);
    if (!vista.save(QString::fromStdString(caminho), "PNG"))
        throw std::runtime_error("não foi possível gravar " + caminho);
}

} // namespace mirevo_render
