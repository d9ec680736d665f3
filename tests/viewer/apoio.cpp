/*
 * Helpers that let a test drive the viewer's window as a user would and check what it draws. A
 * test usually records the dialogs, opens the window with a canvas of fixed size, loads a DICOM
 * fixture and waits for the load to end, then sends wheel or mouse events to the canvas viewport.
 * The result is read as a snapshot of the visible state or compared pixel by pixel with a
 * separately rendered picture. Widgets are found by name, such as "canvas", so those names must
 * match the window's.
 */
#include "apoio.h"

#include "dialogos.h"
#include "item_imagem.h"
#include "renderizador.h"
#include "slider_continuo.h"

#include <QFile>
#include <QGraphicsItem>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using mirevo::visualizador::dialogos;
using mirevo::visualizador::dialogos_padrao;

namespace apoio {

namespace {
// One slot for the whole process, so a recorder must be destroyed before the next is built;
// otherwise the second would save the first one's functions as the originals.
dialogos_padrao originais;
}

dialogos_gravados::dialogos_gravados()
{
    // Saved before anything is replaced. The new functions hold this, so the destructor must put
    // the originals back before the object goes.
    originais = dialogos();
    dialogos().erro = [this](QWidget*, const QString& t, const QString& m) { erros << t + "|" + m; };
    dialogos().informacao = [this](QWidget*, const QString& t, const QString& m) {
        informacoes << t + "|" + m;
    };
    dialogos().escolher_pasta = [this](QWidget*, const QString& inicial) {
        ++pedidos_pasta;
        pastas_iniciais << inicial;
        return resposta_pasta;
    };
}

dialogos_gravados::~dialogos_gravados() { dialogos() = originais; }

std::unique_ptr<mirevo::visualizador::mirevo> janela_pronta(const std::string& leitor)
{
    auto janela = std::make_unique<mirevo::visualizador::mirevo>(leitor);
    // Fixed before the window is shown, so fitted sizes do not depend on the screen.
    apoio::achar<tela>(*janela, "canvas")->setFixedSize(lado_canvas, lado_canvas);
    janela->show();
    if (!QTest::qWaitForWindowExposed(janela.get()))
        return nullptr;
    // The maximized state may arrive after the window is exposed. Pending layout requests are then
    // delivered, so measurements start from settled sizes.
    if (!QTest::qWaitFor([&] { return bool(janela->windowState() & Qt::WindowMaximized); }, 5000))
        return nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return janela;
}

retrato retrato::de(mirevo::visualizador::mirevo& j)
{
    // The values follow the order of the fields in retrato. A scale of -1 stands for none.
    return {apoio::achar<QPlainTextEdit>(j, "txt_metadados")->toPlainText(), j.vista().espacamento(), j.pixel_original().get(),
            j.vista().zoom(), apoio::achar<QLabel>(j, "label_zoom_pct")->text(),
            {apoio::achar<slider_continuo>(j, "slider_brilho")->valor(), apoio::achar<slider_continuo>(j, "slider_contraste")->valor(), apoio::achar<slider_continuo>(j, "slider_nitidez")->valor(),
             apoio::achar<slider_continuo>(j, "slider_zoom")->valor()},
            {j.vista().brilho(), j.vista().contraste(), j.vista().nitidez()},
            j.item_imagem_exibido(), j.vista().escala_atual().value_or(-1),
            apoio::achar<tela>(j, "canvas")->viewport()->grab().toImage()};
}

std::string em_bytes(const QString& caminho) { return QFile::encodeName(caminho).toStdString(); }

bool carregar(mirevo::visualizador::mirevo& janela, const QString& caminho)
{
    // The spy must exist before the load starts. wait sees only new signals, so one that came
    // during the call is looked for in the list first. True means the load ended, not that it
    // succeeded.
    QSignalSpy terminada(&janela, &mirevo::visualizador::mirevo::carga_terminada);
    janela.carregar_exame_direto(em_bytes(caminho));
    // Beyond the load's own 20 s limit, so only a lost result runs it out.
    return !terminada.isEmpty() || terminada.wait(60000);
}

QString escrever(const QTemporaryDir& pasta, const QString& nome,
                 const mirevo::testes::opcoes_fixture& opcoes)
{
    const QString caminho = pasta.filePath(nome);
    mirevo::testes::escrever_dicom(caminho.toStdString(), opcoes);
    return caminho;
}

bool janela_de_teste::carregar(const mirevo::testes::opcoes_fixture& opcoes, const QString& nome)
{
    // Adds what the plain carregar leaves open: pixels must be present and no error recorded,
    // including by an earlier load.
    return janela && apoio::carregar(*janela, escrever(pasta, nome, opcoes)) && janela->pixel_original()
        && dialogos.erros.isEmpty();
}

mirevo::testes::opcoes_fixture cinza(int linhas, int colunas, const std::string& espacamento)
{
    mirevo::testes::opcoes_fixture o;
    o.linhas = linhas;
    o.colunas = colunas;
    // An empty espacamento leaves the element out of the file.
    if (!espacamento.empty())
        o.elementos.emplace_back("PixelSpacing", espacamento);
    return o;
}

item_imagem* imagem(const mirevo::visualizador::mirevo& janela)
{
    if (!janela.item_imagem_exibido())
        return nullptr;
    return qgraphicsitem_cast<item_imagem*>(apoio::achar<tela>(janela, "canvas")->item(*janela.item_imagem_exibido()));
}

int quantidade_itens(const mirevo::visualizador::mirevo& janela)
{
    return static_cast<int>(apoio::achar<tela>(janela, "canvas")->scene()->items().size());
}

void rodar(mirevo::visualizador::mirevo& janela, int delta_y)
{
    QWidget* alvo = apoio::achar<tela>(janela, "canvas")->viewport();
    const QPointF ponto(100, 100);
    // Qt counts the wheel in eighths of a degree, so 120 is one usual notch. sendEvent returns
    // after the handler has run.
    QWheelEvent evento(ponto, alvo->mapToGlobal(ponto), QPoint(), QPoint(0, delta_y),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(alvo, &evento);
}

void mouse(mirevo::visualizador::mirevo& janela, QEvent::Type tipo, Qt::MouseButton botao,
           Qt::MouseButtons botoes, QPointF posicao)
{
    QWidget* alvo = apoio::achar<tela>(janela, "canvas")->viewport();
    QMouseEvent evento(tipo, posicao, alvo->mapToGlobal(posicao), botao, botoes, Qt::NoModifier);
    QCoreApplication::sendEvent(alvo, &evento);
}

void arrastar(mirevo::visualizador::mirevo& janela, Qt::MouseButton botao, QPointF de, QPointF para)
{
    // botoes is what stays held after each event: the button during press and move, none on
    // release. A move itself has no button of its own.
    mouse(janela, QEvent::MouseButtonPress, botao, botao, de);
    mouse(janela, QEvent::MouseMove, Qt::NoButton, botao, para);
    mouse(janela, QEvent::MouseButtonRelease, botao, Qt::NoButton, para);
}

bool mostra_render_completo(mirevo::visualizador::mirevo& janela, QString& diferenca)
{
    const item_imagem* item = imagem(janela);
    if (!item) {
        diferenca = "sem imagem";
        return false;
    }
    mirevo::renderizador referencia(janela.pixel_original());
    const auto& vista = janela.vista();
    const QRectF limites = item->boundingRect();
    // Renders the same pixels with the window's current settings, at the size of the item shown.
    return mostra_imagem(janela, referencia.completa({vista.ajustes(), int(limites.width()), int(limites.height())}),
                         diferenca);
}

bool mostra_imagem(mirevo::visualizador::mirevo& janela, const mirevo::imagem8& cheia, QString& diferenca)
{
    const item_imagem* item = imagem(janela);
    if (!item) {
        diferenca = "sem imagem";
        return false;
    }
    const QImage mostrada =
        apoio::achar<tela>(janela, "canvas")->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Where the picture's corner falls in the viewport; negative when it starts outside. With the
    // corner at (10, 10), viewport pixel (15, 12) is picture pixel (5, 2), and places outside the
    // picture must be black.
    const QPoint canto = apoio::achar<tela>(janela, "canvas")->mapFromScene(item->pos());
    for (int y = 0; y < mostrada.height(); ++y)
        for (int x = 0; x < mostrada.width(); ++x) {
            const int ix = x - canto.x();
            const int iy = y - canto.y();
            QRgb esperado = qRgb(0, 0, 0);
            if (ix >= 0 && iy >= 0 && ix < cheia.largura && iy < cheia.altura) {
                const std::uint8_t* p = cheia.linha(iy) + std::size_t(ix) * cheia.canais;
                esperado = cheia.canais == 3 ? qRgb(p[0], p[1], p[2]) : qRgb(p[0], p[0], p[0]);
            }
            // The mask drops the alpha byte, leaving the three colours to compare.
            const QRgb visto = mostrada.pixel(x, y) & 0xffffff;
            if (visto != (esperado & 0xffffff)) {
                diferenca = QString("(%1, %2): visto %3, esperado %4")
                                .arg(x).arg(y).arg(visto, 6, 16).arg(esperado & 0xffffff, 6, 16);
                return false;
            }
        }
    return true;
}

} // namespace apoio
