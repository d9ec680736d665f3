#pragma once
// What the viewer tests share: a main window laid out at a known canvas size,
// dialogs answered without a modal loop, fixture files and input events.

#include "fixtures_dicom.h"
#include "imagem8.h"
#include "mirevo.h"

#include <QEvent>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace mirevo::visualizador {
class item_imagem;
class render_em_fundo;
}

// The viewer's types, as the tests name them.
using mirevo::visualizador::item_imagem;
using mirevo::visualizador::render_em_fundo;
using mirevo::visualizador::slider_continuo;
using mirevo::visualizador::tela;

namespace apoio {

// The canvas every test window gets: a 200 x 200 image fits at scale 2.0
// exactly, drawn 400 x 400 with its top-left at (10, 10).
inline constexpr int lado_canvas = 420;

// Records the window's dialogs instead of showing them, for its lifetime.
class dialogos_gravados {
public:
    dialogos_gravados();
    ~dialogos_gravados();
    dialogos_gravados(const dialogos_gravados&) = delete;
    dialogos_gravados& operator=(const dialogos_gravados&) = delete;

    QStringList erros;        // "title|text"
    QStringList informacoes;  // "title|text"
    int pedidos_pasta = 0;
    QStringList pastas_iniciais;  // where each chooser opened
    QString resposta_pasta;   // what the folder chooser answers; empty cancels
};

// A widget of the window by its object name, as a user finds it; the test
// process stops at once when the window lacks it.
template <class T>
T* achar(const QObject& janela, const char* nome)
{
    T* widget = janela.findChild<T*>(QLatin1String(nome));
    if (!widget) qFatal("widget %s ausente", nome);
    return widget;
}

// Shown, maximised, with the canvas fixed at lado_canvas x lado_canvas;
// its reads run the reader program `leitor`.
std::unique_ptr<mirevo::visualizador::mirevo> janela_pronta(
    const std::string& leitor = mirevo::caminho_leitor_padrao());

// Everything a failed or abandoned load must leave untouched.
struct retrato {
    QString resumo;
    std::pair<double, double> espacamento;
    const void* pixels;
    double zoom;
    QString rotulo_zoom;
    std::array<double, 4> sliders;
    std::array<double, 3> ajustes;  // the view model's
    std::optional<tela::id_item> imagem;
    double escala;
    QImage tela_vista;

    static retrato de(mirevo::visualizador::mirevo& janela);
    bool operator==(const retrato&) const = default;
};

// A path as the file system's bytes, the form the window loads.
std::string em_bytes(const QString& caminho);

// Loads are read in the background: starts one and waits until it ends
// (on show, error reported or cancelled); false if it never does.
[[nodiscard]] bool carregar(mirevo::visualizador::mirevo& janela, const QString& caminho);

// Writes a fixture into `pasta` and returns its path.
QString escrever(const QTemporaryDir& pasta, const QString& nome,
                 const mirevo::testes::opcoes_fixture& opcoes);

// A grey rows x columns fixture with an optional Pixel Spacing text.
mirevo::testes::opcoes_fixture cinza(int linhas, int colunas, const std::string& espacamento = {});

// A window of its own, its dialogs recorded, and a folder for the files it
// loads.
struct janela_de_teste {
    dialogos_gravados dialogos;
    QTemporaryDir pasta;
    std::unique_ptr<mirevo::visualizador::mirevo> janela = janela_pronta();

    // Writes the file and loads it: true when it is on show with no error box.
    bool carregar(const mirevo::testes::opcoes_fixture& opcoes, const QString& nome = QStringLiteral("exame.dcm"));
    mirevo::visualizador::mirevo& operator*() { return *janela; }
    mirevo::visualizador::mirevo* operator->() { return janela.get(); }
};

item_imagem* imagem(const mirevo::visualizador::mirevo& janela);
int quantidade_itens(const mirevo::visualizador::mirevo& janela);

void rodar(mirevo::visualizador::mirevo& janela, int delta_y);
void mouse(mirevo::visualizador::mirevo& janela, QEvent::Type tipo, Qt::MouseButton botao,
           Qt::MouseButtons botoes, QPointF posicao);
// Press, one motion and release with one button.
void arrastar(mirevo::visualizador::mirevo& janela, Qt::MouseButton botao, QPointF de, QPointF para);

// Compares what the canvas shows with the full render of the exam at the
// window's settings, pixel by pixel; black outside the image.
bool mostra_render_completo(mirevo::visualizador::mirevo& janela, QString& diferenca);
// The same with the picture expected, placed where the image item is.
bool mostra_imagem(mirevo::visualizador::mirevo& janela, const mirevo::imagem8& cheia, QString& diferenca);

} // namespace apoio
