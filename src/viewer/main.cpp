#include "abrir_caminho.h"
#include "argumentos.h"
#include "icone.h"
#include "mirevo.h"
#include "traducao.h"

#include <QApplication>
#include <QTimer>

#include <iostream>

int main(int argc, char** argv)
{
    // Read before Qt starts, from the raw bytes: a path need not be valid
    // text, and --help or --version must answer without a display.
    const auto decisao =
        mirevo::visualizador::interpretar_linha_comando(std::vector<std::string>(argv + 1, argv + argc));
    if (!decisao.abrir_janela) {
        std::cout << decisao.saida;
        std::cerr << decisao.erro;
        return decisao.codigo;
    }

    // Qt sees only the program name, so that it takes no file for one of its
    // own options.
    int argc_qt = 1;
    QApplication app(argc_qt, argv);
    // The class of every window on X11 and the id on Wayland: docks match
    // them to the desktop entry.
    QApplication::setApplicationName(QStringLiteral("Mirevo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("br.mirevo.Mirevo"));
    QApplication::setWindowIcon(mirevo::visualizador::icone_mirevo());
    mirevo::visualizador::instalar_traducao(app);

    mirevo::visualizador::mirevo janela;
    janela.show();
    if (decisao.arquivo)
        // After the window's own start-up, so that the exam fits the window
        // it is asked to be, and the browser opens over it.
        QTimer::singleShot(0, &janela, [&janela, caminho = *decisao.arquivo] {
            mirevo::visualizador::abrir_caminho(janela, caminho);
        });
    return app.exec();
}
