#pragma once
// The program's main window. What is shown and how (the frame on show, zoom,
// pan, adjustments, the display entry, playback, the measuring tools) is the
// core's; the window wires its widgets to it and paints what it says.

#include "cache_pilha.h"
#include "cache_quadros.h"
#include "caixa_ferramentas.h"
#include "cliente_leitor.h"
#include "exame.h"
#include "exame_em_exibicao.h"
#include "geometria.h"
#include "janela.h"
#include "normalizacao.h"
#include "reproducao.h"
#include "selecao_exibicao.h"
#include "tarefa_recente.h"
#include "tela.h"
#include "vista.h"

#include <QMainWindow>
#include <QMargins>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QFrame;
class QCheckBox;
class QComboBox;
class QLabel;
class QMouseEvent;
class QPlainTextEdit;
class QPushButton;
class QShortcut;
class QSlider;
class QTimer;
class QVBoxLayout;
class QWheelEvent;
class QWidget;

// All of src/viewer lives in mirevo::visualizador, as src/render lives in
// mirevo::render. The window class carries the program's name, so inside it
// the core is named unqualified or as ::mirevo.
namespace mirevo::visualizador {

class slider_continuo;
class sobreposicao;

// An exam read and normalised, ready to go on show.
struct exame_preparado;

// The stack cache's budget on this machine (orcamento_pilha of its memory).
std::size_t orcamento_pilha_sistema();

class mirevo : public QMainWindow {
    Q_OBJECT
public:
    // Every read runs the reader program `leitor`.
    explicit mirevo(const std::string& leitor = ::mirevo::caminho_leitor_padrao());
    ~mirevo() override;

    void configurar_menu();
    // A labelled slider over `faixa` that sets `campo` of the view's adjustments.
    slider_continuo* criar_slider(const QString& texto, const ::mirevo::faixa& faixa,
                                  double ::mirevo::ajustes_exibicao::*campo);
    void abrir_arquivo();
    // The exam browser on `pasta` (the file system's bytes), as after the
    // folder chooser.
    void abrir_navegador(const std::string& pasta);
    void mostrar_doacao();

    // Returns at once. The exam is read in the background under the busy
    // cursor and replaces the one on show only when it is complete; a new
    // load abandons the one in progress (the newest request wins).
    // `caminho` is the file system's bytes; `pasta_lista` the folder whose
    // list it was picked from (the exam browser's), which Ctrl+Page Down
    // follows; without one, the file's own folder.
    void carregar_exame_direto(const std::string& caminho,
                               std::optional<std::string> pasta_lista = std::nullopt);
    // Abandons the load in progress (Esc, which also clears the
    // measurements); the exam on show stays.
    void cancelar_carga();
    bool carregando() const { return carga.em_andamento(); }
    void resetar_vista();
    void atualizar_zoom_label();
    void atualizar_imagem();
    // The canvas changed size: the picture is fitted again, with the same
    // zoom, adjustments and image point in the middle of the view.
    void acompanhar_tela();
    void exibir_metadados();
    // The on-image text follows what is on show (mirevo_sobreposicao.cpp).
    void atualizar_sobreposicao();
    // F11: only the canvas on the whole screen; again, or Esc, brings the
    // toolbar and the side panel back as they were.
    void alternar_tela_cheia();
    void sair_tela_cheia();
    bool em_tela_cheia() const { return antes_tela_cheia_.has_value(); }
    // Ctrl+C: what the canvas shows, on-image text included, as an image.
    void copiar_tela();

    void zoom_pelo_slider(double valor);
    void zoom_pelo_mouse(QWheelEvent* evento);
    // One wheel step in (delta > 0) or out; nothing before the first load.
    void zoom_por_passo(int delta);
    void iniciar_pan(QMouseEvent* evento);
    void executar_pan(QMouseEvent* evento);

    // The picture turned by quarter turns (> 0 clockwise), mirrored
    // left-right or top-bottom as shown, or its grey scale inverted;
    // nothing before the first load (mirevo_orientacao.cpp).
    void girar(int quartos);
    void espelhar_h();
    void espelhar_v();
    void alternar_inversao();

    void iniciar_regua(QMouseEvent* evento);
    void atualizar_regua(QMouseEvent* evento);
    void finalizar_regua(QMouseEvent* evento);
    // Esc: every tool's drawings go, as a render removes them.
    void apagar_medidas();

    const ::mirevo::vista& vista() const { return vista_; }
    // The measuring tools, the right button's drag going to the active one.
    const ::mirevo::caixa_ferramentas& ferramentas() const { return ferramentas_; }
    // The reader program every read of this window runs.
    const std::string& executavel_leitor() const { return leitor_carga->executavel(); }

    // Multi-frame exams (mirevo_quadros.cpp). Each stops playback, then shows
    // the frame (0-based) from the cache at once or reads it in the
    // background; the newest request wins and the frame on show stays until
    // the new one is ready. A frame that fails to read is reported and the
    // frame on show stays.
    void mostrar_quadro(std::int64_t quadro);
    void passo_quadro(std::int64_t passo);
    void quadro_pela_roda(QWheelEvent* evento);
    // The "▶" / "⏸" button.
    void alternar_reproducao();
    bool reproduzindo() const;
    bool lendo_quadro() const { return leitura_quadro.em_andamento(); }
    const ::mirevo::cache_quadros& quadros_guardados() const { return cache_quadros_exame; }
    // Of the playback in progress or the last one; none before any.
    const std::optional<::mirevo::reproducao>& reproducao_atual() const { return reproducao_; }

    // Stacks (mirevo_pilha.cpp). After a single-frame exam goes on show, the
    // series it belongs to is read in the background (each header through
    // the reader) and split into stacks; when the file's stack holds more
    // than one image, the frame control, its keys and "▶" step through it
    // as through a multi-frame file's frames, each image read in the
    // background (the newest request wins) and the rest read ahead into a
    // cache bounded in bytes. An image that fails is reported in the status
    // line and the stack stays usable.
    bool em_pilha() const { return pilha_.has_value(); }
    // The stack's files in order, and the one on show; empty outside a stack.
    std::vector<std::string> arquivos_pilha() const { return pilha_ ? pilha_->arquivos : std::vector<std::string>{}; }
    std::uint32_t imagem_pilha_exibida() const { return pilha_ ? pilha_->exibida : 0; }
    const ::mirevo::cache_pilha& imagens_guardadas() const { return cache_pilha_; }
    bool antecipando() const { return antecipacao.em_andamento(); }

    // The exam on show, none before the first load.
    const std::optional<::mirevo::conjunto_exame>& dados_exame() const { return ds; }
    const std::shared_ptr<const ::mirevo::pixels_normalizados>& pixel_original() const
    {
        return exibido_.pixel_original();
    }
    // The image item on the canvas; a new one at each render.
    std::optional<tela::id_item> item_imagem_exibido() const { return imagem_tk; }
    // The file on show, as its bytes.
    const std::string& caminho_exame() const { return caminho_exame_; }

signals:
    // A load ended: its exam is on show, its error was reported, or it was
    // cancelled. Not sent for a load overtaken by a newer one.
    void carga_terminada();
    // A load put its exam on show (just before carga_terminada): the file,
    // and the folder whose list it came from, if any.
    void exame_exibido(const std::string& caminho, const std::optional<std::string>& pasta_lista);
    // A frame read ended: its frame is on show or cached, or its error was
    // reported. Not sent for a read overtaken by a newer one.
    void quadro_terminado();
    // The series of the exam on show was read: its stack is ready to scroll
    // (or it has one image only, or could not be read).
    void pilha_montada();
    // A stack image asked for is on show, or its error was reported. Not
    // sent for a read overtaken by a newer one.
    void imagem_pilha_terminada();

private:
    std::optional<::mirevo::conjunto_exame> ds;
    // The frame on show, its pixels and its renderer.
    ::mirevo::exame_em_exibicao exibido_;
    std::optional<tela::id_item> imagem_tk;
    std::string caminho_exame_;
    // The folder chooser opens where the browser last did in this run.
    std::string ultima_pasta_;

    // Each has the object name of its field, by which the tests find it.
    QFrame* toolbar = nullptr;
    QPushButton* btn_atalho_abrir = nullptr;
    QFrame* separador = nullptr;
    QPushButton* btn_atalho_doacao = nullptr;
    QWidget* main_container = nullptr;
    QFrame* painel_lateral = nullptr;
    slider_continuo* slider_brilho = nullptr;
    slider_continuo* slider_contraste = nullptr;
    slider_continuo* slider_nitidez = nullptr;
    QLabel* label_zoom_pct = nullptr;
    slider_continuo* slider_zoom = nullptr;
    QPlainTextEdit* txt_metadados = nullptr;
    tela* canvas = nullptr;
    QWidget* painel_quadros = nullptr;  // shown only for more than one frame
    QLabel* label_quadro = nullptr;
    QSlider* slider_quadro = nullptr;
    QPushButton* btn_reproduzir = nullptr;
    QComboBox* combo_exibicao = nullptr;  // "Exibição": the default picture or a window
    QLabel* label_janela = nullptr;       // the window's width and centre, below the selector
    QLabel* label_valor = nullptr;        // the value under the pointer, in a window mode
    QComboBox* combo_ferramenta = nullptr;  // "Ferramenta": the right button's measuring tool
    QCheckBox* chk_informacoes = nullptr; // the on-image text, also key I
    sobreposicao* sobreposicao_ = nullptr;

    static constexpr int largura_slider = 200;

    // The fields' names, by which the widgets are found as a user finds them.
    void nomear_widgets();
    void construir_toolbar();
    void construir_painel();
    void ligar_canvas();
    // Flushes pending layout, so that the canvas reports the size it gets.
    QSize tamanho_canvas();
    void mostrar_origem();
    // The tools' drawings replace the ones on the canvas.
    void mostrar_ferramentas();

    void aplicar_exame(exame_preparado&& exame);
    // The "Erro" box for the file `caminho`.
    void relatar_falha(const std::exception_ptr& erro, const std::string& caminho);
    void encerrar_carga();

    void construir_controle_quadros(QVBoxLayout* coluna);
    void construir_seletor_exibicao(QVBoxLayout* coluna);
    void construir_orientacao(QVBoxLayout* coluna);
    // The "Informações na imagem" box, which shows and hides the on-image text.
    QCheckBox* criar_opcao_informacoes();
    void ligar_sobreposicao();
    // Esc: stops a load, leaves full screen and clears the measurements.
    void tecla_esc();
    // The selector's entries for the exam on show, the default selected.
    void preencher_exibicao();
    void escolher_exibicao(int indice);
    // Shows the selector on its first entry; the view model's window is
    // reset apart, with the rest of the view.
    void selecionar_exibicao_padrao();
    void atualizar_label_janela();
    void iniciar_arrasto_janela(QMouseEvent* evento);
    void arrastar_janela(QMouseEvent* evento);
    void mostrar_valor_sob_cursor(QMouseEvent* evento);
    void iniciar_quadros();
    // Frames `quadro` to `quadro + quantos - 1`, with one reader.
    void ler_quadro(std::uint32_t quadro, std::uint32_t quantos = 1);
    // The frame's own renderer: its caches hold its pixels, so a frame
    // change starts them afresh while the adjustments stay.
    void exibir_quadro(std::shared_ptr<const ::mirevo::pixels_normalizados> pixels);
    void atualizar_controle_quadros();
    // "Quadro: %1 de %2", or "Imagem: %1 de %2" for a stack.
    QString texto_controle() const;
    void tique_reproducao();
    void parar_reproducao();
    // The frame or the stack image on show, 0-based.
    std::uint32_t indice_exibido() const;

    // Stacks (mirevo_pilha.cpp).
    void montar_pilha(const std::optional<std::string>& pasta_lista);
    void sair_da_pilha();
    void mostrar_imagem_pilha(std::uint32_t indice);
    void ler_imagem_pilha(std::uint32_t indice);
    void exibir_imagem_pilha(std::uint32_t indice, const ::mirevo::imagem_pilha& imagem);
    // Reads the next images the read-ahead order names (one per reader of
    // leitores_antecipacao), unless some are being read or the cache has no
    // room for them.
    void antecipar();
    void relatar_falha_pilha(const std::exception_ptr& erro, std::uint32_t indice);

    struct pilha_exibida {
        std::vector<std::string> arquivos;  // full paths, in stack order
        std::uint32_t exibida = 0;          // the image on show
    };
    std::optional<pilha_exibida> pilha_;
    ::mirevo::cache_pilha cache_pilha_{orcamento_pilha_sistema()};
    std::set<std::uint32_t> falhas_pilha_;  // images not to read ahead again
    int sentido_pilha_ = 1;                 // the way the user last scrolled
    // Readers that read ahead side by side, each with its own spare: an
    // image's read is mostly a reader's start, which two cores overlap.
    std::vector<std::shared_ptr<const ::mirevo::cliente_leitor>> leitores_antecipacao;

    ::mirevo::vista vista_;
    ::mirevo::caixa_ferramentas ferramentas_;
    std::vector<tela::id_item> itens_ferramentas_;
    QWidget* conteudo_painel = nullptr;
    QShortcut* atalho_cancelar = nullptr;  // Esc, see tecla_esc

    // What full screen hid or changed, to put back; none outside it.
    struct antes_da_tela_cheia {
        Qt::WindowStates estado;
        bool painel_visivel = true;
        QMargins margens;
    };
    std::optional<antes_da_tela_cheia> antes_tela_cheia_;

    ::mirevo::selecao_exibicao selecao_exibicao_;
    double quadros_por_segundo_exame = 15;
    ::mirevo::cache_quadros cache_quadros_exame;
    std::optional<::mirevo::reproducao> reproducao_;
    QTimer* relogio_reproducao = nullptr;
    QList<QShortcut*> atalhos_quadros;
    // Frame reads have a client of their own, so that a frame change never
    // waits for the load's spare reader to start.
    std::shared_ptr<const ::mirevo::cliente_leitor> leitor_quadros;

    // One client for every load: it keeps a reader started ahead of need.
    std::shared_ptr<const ::mirevo::cliente_leitor> leitor_carga;
    // Last, so that they are destroyed first: their threads end before
    // anything they report to goes away.
    tarefa_recente leitura_serie;
    tarefa_recente antecipacao;
    tarefa_recente leitura_imagem;
    tarefa_recente leitura_quadro;
    tarefa_recente carga;
};

} // namespace mirevo::visualizador
