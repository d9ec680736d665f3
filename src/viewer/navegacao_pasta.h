#pragma once
// Ctrl+Page Down / Ctrl+Page Up: the other exams of the list the exam on
// show came from, in the exam browser's order: the ".dcm" entries of its
// folder or, in a folder without them (an exam CD, another system's dump),
// the images its DICOMDIR names or the DICOM files found under it, in the
// browser's tree order.

#include "ordem_exames.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class busca_exames;

namespace mirevo::visualizador {

// A file as an entry of a listed folder: mirevo::juntar_caminho(pasta,
// relativo) is its path in the form it came (bytes; relative stays
// relative). An empty folder is the working one.
struct lugar_na_lista {
    std::string pasta;
    std::string relativo;
    bool operator==(const lugar_na_lista&) const = default;
};

// `caminho` as an entry of `pasta`, the exam browser's folder it was opened
// from; without one, or when it does not hold the file, of its own folder.
lugar_na_lista lugar_de(const std::string& caminho, const std::optional<std::string>& pasta);

// The entry `passo` places after (before, when negative) `atual` in `nomes`.
// An entry the list does not hold enters it at its first entry going
// forward, at its last going back. None beyond either end.
std::optional<std::string> vizinho_na_lista(const std::vector<std::string>& nomes, const std::string& atual,
                                            int passo);

// Walks from the exam on show. A file that fails to load is still walked
// past: the next step starts from it, while the exam on show stays.
class navegacao_pasta : public QObject {
public:
    // Loads a file of a list: its path (bytes), and the list's folder.
    using carregar_t = std::function<void(const std::string& caminho, const std::string& pasta)>;

    // Searches run the reader program `leitor`.
    navegacao_pasta(QObject* dono, carregar_t carregar, std::string leitor);
    // Stops a search still at work.
    ~navegacao_pasta() override;

    // A load put `caminho` on show, picked from the list of `pasta` if any.
    void seguir_exame_exibido(const std::string& caminho, const std::optional<std::string>& pasta);

    // Nothing before the first load, nor beyond the list's ends. A folder
    // without ".dcm" names is searched as the browser searches it, in the
    // background, at its first step; steps asked for meanwhile are taken
    // when it ends, and what it found serves the later steps in that folder.
    void avancar(int passo);

private:
    void andar(const std::vector<std::string>& nomes, int passo);
    void buscar();

    carregar_t carregar;
    std::string leitor;
    std::optional<lugar_na_lista> atual;  // the last file shown or tried
    std::vector<::mirevo::exame_encontrado> encontrados;  // so far by the search running
    std::optional<std::vector<std::string>> achados;  // by the search done
    int passos_pendentes = 0;
    // Of atual's folder, running or done. Last, so that its thread ends
    // before what it reports to goes away.
    std::unique_ptr<busca_exames> busca;
};

} // namespace mirevo::visualizador
