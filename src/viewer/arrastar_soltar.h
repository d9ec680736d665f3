#pragma once
// Files dropped on the main window: one local file loads as if opened, a
// folder opens the exam browser on it, of several the first counts, and
// anything that is not a local file is refused with nothing changed.

#include <QList>
#include <QUrl>

#include <functional>
#include <string>

class QWidget;

namespace mirevo::visualizador {

struct pedido_soltura {
    enum class acao { recusar, carregar, abrir_pasta };
    acao o_que = acao::recusar;
    std::string caminho;  // the file system's bytes
};

// Asks the file system whether the first URL names a folder; refuses when
// that URL is not a local file.
pedido_soltura interpretar_soltura(const QList<QUrl>& urls);

// What a drop asks of the window: a path as the file system's bytes.
struct acoes_soltura {
    std::function<void(const std::string& arquivo)> carregar;
    std::function<void(const std::string& pasta)> abrir_pasta;
};

// Takes the drops on every part of `janela`, so that none lands as text in
// the summary box.
void aceitar_arquivos_soltos(QWidget& janela, acoes_soltura acoes);

} // namespace mirevo::visualizador
