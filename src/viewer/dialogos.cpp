#include "dialogos.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace mirevo::visualizador {

namespace {

// A load runs in the background and may fail while the exam browser, kept
// on top, is open again; a box owned by the main window would open hidden
// behind it, so the box goes to the window that holds the input.
QWidget* dono_visivel(QWidget* pai)
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : pai;
}

} // namespace

dialogos_padrao& dialogos()
{
    static dialogos_padrao atuais{
        [](QWidget* pai, const QString& titulo, const QString& texto) {
            QMessageBox::critical(dono_visivel(pai), titulo, texto);
        },
        [](QWidget* pai, const QString& titulo, const QString& texto) {
            QMessageBox::information(dono_visivel(pai), titulo, texto);
        },
        [](QWidget* pai) { return QFileDialog::getExistingDirectory(pai); },
    };
    return atuais;
}

} // namespace mirevo::visualizador
