#include "mirevo.h"
#include "traducao.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    instalar_traducao(app);

    visualizador::mirevo janela;
    janela.show();
    return app.exec();
}
