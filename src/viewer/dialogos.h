#pragma once
// The standard dialogs the main window opens, behind replaceable functions so
// that tests can answer them without a modal loop.

#include <QString>

#include <functional>

class QWidget;

namespace mirevo::visualizador {

struct dialogos_padrao {
    std::function<void(QWidget* pai, const QString& titulo, const QString& texto)> erro;
    std::function<void(QWidget* pai, const QString& titulo, const QString& texto)> informacao;
    // Opens at `inicial` (empty: the current folder); an empty string when
    // the user cancels.
    std::function<QString(QWidget* pai, const QString& inicial)> escolher_pasta;
};

// The functions in use; start as Qt's message boxes and folder chooser.
dialogos_padrao& dialogos();

} // namespace mirevo::visualizador
