#pragma once
// The modal dialog in which the user picks one exam out of a folder. It lists
// the folder's ".dcm" entries, or, for an exam CD (a folder with a DICOMDIR)
// and a folder without ".dcm" entries, a tree of the patients, studies and
// series of its DICOMDIR, or of the sub-folders holding the DICOM files
// under it, with a filter box. It previews the one
// selected (by a click or the keys) and hands the chosen path to the
// callback it was given. Previews are
// read in the background: the list keeps answering, a new selection abandons
// the preview still being read, and only the last selection's preview is
// ever shown.
//
// Paths are the file system's bytes from the folder listing to the callback,
// whatever characters they hold; they become text only to be shown.

#include "cliente_leitor.h"
#include "tarefa_recente.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAbstractItemView;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class QFrame;
class arvore_exames;
class busca_exames;
class QKeyEvent;

class dicom_open_window : public QWidget {
    Q_OBJECT
public:
    using callback = std::function<void(const std::string& caminho)>;

    // Shows itself at once, application-modal, on top of `parent`; it deletes
    // itself when closed. Previews run the reader program `leitor`.
    dicom_open_window(QWidget* parent, const std::string& pasta_inicial, callback callback_abrir,
                      const std::string& leitor = mirevo::caminho_leitor_padrao());
    ~dicom_open_window() override;

    void carregar_lista();
    // Selects `nome_arq` (relative to the folder) for confirmation. Returns
    // at once; the preview appears when its read is done.
    void mostrar_preview(const std::string& nome_arq);
    void confirmar();
    void centralizar_janela();

    // Read by tests.
    const std::optional<std::string>& selecionado() const { return arquivo_selecionado; }
    // Every entry of the folder is in the list (lista_concluida was sent).
    bool lista_completa() const { return lista_completa_; }

signals:
    // The last selection's preview is on show, or "Erro no Preview" is.
    void preview_concluido();
    // Every entry of the folder is in the list.
    void lista_concluida();

protected:
    // Enter opens the selection, Esc closes the browser.
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montar_layout();
    void terminar_preview();
    // The patient lines, each cut with "…" to the label's width (again at
    // every resize), the whole of them in its tooltip when any was cut.
    void mostrar_linhas(const QString& linhas);
    void cortar_linhas();
    // `nome` is relative to the folder, as the file system's bytes.
    void adicionar_entrada(const std::string& nome);
    void concluir_lista();
    // The tree, the filter and their keys, for a folder without ".dcm" names.
    void montar_arvore(QVBoxLayout* coluna);
    // The list or the tree, whichever this folder shows.
    QAbstractItemView* vista() const;
    int entradas() const;
    // `aviso` in the list's place ("Procurando…", or that nothing was
    // found); an empty one shows the list again.
    void mostrar_aviso(const QString& aviso);
    // The notice the list's state calls for, or none.
    void atualizar_aviso();
    // After the tree's filter changed or images joined it: the selection
    // follows the image its row stands for now, and nothing is left
    // selected that the filter hides.
    void seguir_filtro();
    // Nothing selected: no preview, nothing to open.
    void esquecer_selecao();

    // One client for every preview: it keeps a reader started ahead of need.
    std::shared_ptr<const mirevo::cliente_leitor> leitor;
    callback callback_abrir;
    std::string pasta;
    std::optional<std::string> arquivo_selecionado;
    bool lista_completa_ = false;
    // The list had the keyboard focus when a notice hid it.
    bool devolver_foco_ = false;
    QFrame* lista_frame = nullptr;
    QLabel* label_pasta = nullptr;
    // A list view rather than one button widget per entry: a folder of ten
    // thousand exams must still open at once.
    QListWidget* lista_arquivos = nullptr;
    QLineEdit* txt_filtro = nullptr;
    arvore_exames* arvore = nullptr;
    bool modo_arvore = false;
    QLabel* label_vazia = nullptr;  // in the list's place while it has nothing to show
    QLabel* label_aviso = nullptr;  // under the tree: what was wrong with the DICOMDIR
    QFrame* preview_frame = nullptr;
    QLabel* img_preview = nullptr;
    QLabel* info_preview = nullptr;
    QString linhas_preview;  // as made, before cutting
    QPushButton* btn_confirmar = nullptr;
    // Last, so that they are destroyed first: their threads end before
    // anything they report to goes away.
    tarefa_recente preview;
    std::unique_ptr<busca_exames> busca;  // only for the tree
};
