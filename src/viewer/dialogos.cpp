#include "dialogos.h"

#include <QFileDialog>
#include <QMessageBox>

dialogos_padrao& dialogos()
{
    static dialogos_padrao atuais{
        [](QWidget* pai, const QString& titulo, const QString& texto) {
            QMessageBox::critical(pai, titulo, texto);
        },
        [](QWidget* pai, const QString& titulo, const QString& texto) {
            QMessageBox::information(pai, titulo, texto);
        },
        [](QWidget* pai) { return QFileDialog::getExistingDirectory(pai); },
    };
    return atuais;
}
