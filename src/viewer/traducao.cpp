#include "traducao.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace mirevo::visualizador {

namespace {

// Qt 6 moved the file-type names of the folder chooser to a context that the
// packaged catalogue does not translate yet, so its "Tipo" column would say
// "Folder".
class traducao_complementar : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* contexto, const char* texto, const char*, int) const override
    {
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0) return {};
        if (qstrcmp(texto, "Folder") == 0) return QStringLiteral("Pasta");
        if (qstrcmp(texto, "Drive") == 0) return QStringLiteral("Unidade");
        if (qstrcmp(texto, "File") == 0) return QStringLiteral("Arquivo");
        return {};
    }

    bool isEmpty() const override { return false; }
};

} // namespace

void instalar_traducao(QCoreApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto* qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    QCoreApplication::installTranslator(new traducao_complementar(&app));
}

} // namespace mirevo::visualizador
