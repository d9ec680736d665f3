#pragma once
// Ctrl+Page Down / Ctrl+Page Up: the other exams of the folder of the exam on
// show, in the exam browser's order.

#include <QObject>

#include <optional>
#include <string>

namespace visualizador {

class mirevo;

// The entry `passo` places after (before, when negative) the file `caminho`
// among the ".dcm" entries of its folder, in the order the exam browser lists
// them, as a path in the same form as `caminho` (bytes, relative stays
// relative). A file the listing does not hold enters it at its first entry
// going forward, at its last going back. None beyond either end.
std::optional<std::string> vizinho_na_pasta(const std::string& caminho, int passo);

// Walks from the exam on show. A file that fails to load is still walked
// past: the next step starts from it, while the exam on show stays.
class navegacao_pasta : public QObject {
public:
    explicit navegacao_pasta(mirevo& janela);

    // Nothing before the first load, nor beyond the folder's ends.
    void avancar(int passo);

private:
    mirevo& janela;
    std::string atual;  // the last file shown or tried
};

} // namespace visualizador
