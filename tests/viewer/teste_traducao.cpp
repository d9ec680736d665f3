// The toolkit's own dialogs must speak Portuguese even on a system set to
// another language.

#include "traducao.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest>

// Installs the translation once, in initTestCase, which Qt Test runs before the other slots. The
// tests then look strings up by context, read a real button and check the default locale.
class teste_traducao : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mirevo::visualizador::instalar_traducao(*QCoreApplication::instance()); }

    void textos_do_toolkit_data()
    {
        QTest::addColumn<QString>("contexto");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("comentario");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("tipo_pasta") << "QAbstractFileIconProvider" << "Folder" << "All other platforms" << "Pasta";
        QTest::newRow("titulo_do_seletor") << "QFileDialog" << "Find Directory" << "" << "Localizar a pasta";
        // The ampersand marks the keyboard mnemonic, so its place in the translation is compared
        // too.
        QTest::newRow("botao_escolher") << "QFileDialog" << "&Choose" << "" << "Es&colher";
    }

    void textos_do_toolkit()
    {
        QFETCH(QString, contexto);
        QFETCH(QString, texto);
        QFETCH(QString, comentario);
        QFETCH(QString, esperado);
        // Named arrays keep the pointers passed to translate() valid during the call.
        const QByteArray c = contexto.toUtf8(), t = texto.toUtf8(), m = comentario.toUtf8();
        // An empty comentario means no disambiguation and is passed as null.
        QCOMPARE(QCoreApplication::translate(c.constData(), t.constData(), m.isEmpty() ? nullptr : m.constData()),
                 esperado);
    }

    void botoes_padrao()
    {
        QDialogButtonBox caixa(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(caixa.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    }

    // A QLocale built without arguments is the application's default, so the installation must
    // have set it.
    void localidade_padrao() { QCOMPARE(QLocale().name(), QStringLiteral("pt_BR")); }
};

QTEST_MAIN(teste_traducao)
#include "teste_traducao.moc"
