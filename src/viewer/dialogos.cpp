#include "dialogos.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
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

// The chooser's file model writes its "Data de modificação" column in the
// system's locale, which is often not Brazilian: the program's own locale
// writes it instead.
class datas_do_programa : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& indice, int papel) const override
    {
        constexpr int coluna_data = 3;
        if (papel == Qt::DisplayRole && indice.column() == coluna_data)
            if (const auto* arquivos = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(arquivos->lastModified(mapToSource(indice)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(indice, papel);
    }
};

QString escolher_pasta(QWidget* pai, const QString& inicial)
{
    // Qt's own dialog rather than the desktop's: only its model can be
    // given Brazilian dates.
    // No caption: Qt's own, "Localizar a pasta", as the static chooser had.
    QFileDialog escolha(pai, QString(), inicial);
    escolha.setFileMode(QFileDialog::Directory);
    escolha.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    escolha.setProxyModel(new datas_do_programa(&escolha));
    if (escolha.exec() != QDialog::Accepted) return {};
    return escolha.selectedFiles().value(0);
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
        escolher_pasta,
    };
    return atuais;
}

} // namespace mirevo::visualizador
