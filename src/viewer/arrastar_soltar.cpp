#include "arrastar_soltar.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include <optional>

#include <sys/stat.h>

namespace mirevo::visualizador {

namespace {

// The path as the URL encodes it, so that a name that is not valid UTF-8
// keeps its exact bytes.
std::optional<std::string> caminho_local(const QUrl& url)
{
    if (url.scheme() != QLatin1String("file") ||
        !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes.toStdString();
}

class receptor_soltura : public QObject {
public:
    receptor_soltura(QWidget& janela_, acoes_soltura acoes_) : QObject(&janela_), janela(janela_), acoes(std::move(acoes_))
    {
        janela.setAcceptDrops(true);
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        const auto tipo = evento->type();
        if (tipo != QEvent::DragEnter && tipo != QEvent::DragMove && tipo != QEvent::Drop)
            return false;
        auto* widget = qobject_cast<QWidget*>(alvo);
        if (!widget || widget->window() != &janela)
            return false;
        auto* soltura = static_cast<QDropEvent*>(evento);
        // Text dragged within the window stays the widgets' business.
        if (!soltura->mimeData()->hasUrls())
            return false;
        const QList<QUrl> urls = soltura->mimeData()->urls();
        // The program only reads: it takes a copy or a link, never a move,
        // which would tell the source to remove the file. While the exam
        // browser is open it holds the input, drops included.
        const Qt::DropActions acoes = soltura->possibleActions();
        if (!(acoes & (Qt::CopyAction | Qt::LinkAction)) || QApplication::activeModalWidget() ||
            !caminho_local(urls.value(0))) {
            soltura->ignore();
            return true;
        }
        soltura->setDropAction(acoes & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
        soltura->accept();
        if (tipo == QEvent::Drop)
            executar(interpretar_soltura(urls));
        return true;
    }

private:
    void executar(const pedido_soltura& pedido)
    {
        // After the drop has been answered: the browser is modal and the
        // source waits for that answer.
        QTimer::singleShot(0, &janela, [this, pedido] {
            if (pedido.o_que == pedido_soltura::acao::carregar)
                acoes.carregar(pedido.caminho);
            else if (pedido.o_que == pedido_soltura::acao::abrir_pasta)
                acoes.abrir_pasta(pedido.caminho);
        });
    }

    QWidget& janela;
    acoes_soltura acoes;
};

} // namespace

pedido_soltura interpretar_soltura(const QList<QUrl>& urls)
{
    const auto caminho = caminho_local(urls.value(0));
    if (!caminho)
        return {};
    struct stat info {};
    const bool pasta = ::stat(caminho->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    return {pasta ? pedido_soltura::acao::abrir_pasta : pedido_soltura::acao::carregar, *caminho};
}

void aceitar_arquivos_soltos(QWidget& janela, acoes_soltura acoes) { new receptor_soltura(janela, std::move(acoes)); }

} // namespace mirevo::visualizador
