#pragma once

#include "imagem8.h"

#include <QImage>

// The picture becomes the QImage's own buffer, without a copy; the QImage
// frees it, so it may travel to another thread like any QImage.
QImage para_qimage(mirevo::imagem8&& imagem);
