/*
 * Converts the picture to a QImage and lets Qt encode it, turning Qt's false return into an
 * exception.
 */
#include "png.h"

#include "imagem_qt.h"

#include <QImage>
#include <QString>

#include <stdexcept>

namespace mirevo::render {

void salvar_png(mirevo::imagem8 imagem, const std::string& caminho)
{
    if (!para_qimage(std::move(imagem)).save(QString::fromStdString(caminho), "PNG"))
        throw std::runtime_error("não foi possível gravar " + caminho);
}

} // namespace mirevo::render
