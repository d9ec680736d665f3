#include "retencao.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <csignal>

namespace apoio_leitura {

leitor_retido::leitor_retido()
{
    // A copy, not a link: the stand-in finds its folder through
    // /proc/self/exe, which resolves links.
    pronto = pasta.isValid()
             && QFile::copy(QCoreApplication::applicationDirPath() + "/mirevo_leitor_retido",
                            QString::fromStdString(executavel()));
}

std::string leitor_retido::executavel() const
{
    return pasta.filePath("mirevo_leitor_retido").toStdString();
}

void leitor_retido::reter(bool sim)
{
    QFile marca(pasta.filePath("reter"));
    if (sim)
        marca.open(QIODevice::WriteOnly);
    else
        marca.remove();
}

QList<pid_t> leitor_retido::retidos() const
{
    QFile lista(pasta.filePath("retidos"));
    QList<pid_t> pids;
    // The list does not exist until a first request is held, so failing to open it means none.
    if (!lista.open(QIODevice::ReadOnly))
        return pids;
    // The closing newline leaves an empty last piece: "12\n34\n" splits into 12, 34 and nothing.
    for (const QByteArray& linha : lista.readAll().split('\n'))
        if (!linha.isEmpty())
            pids << pid_t(linha.toLong());
    return pids;
}

// Signal 0 only asks whether the process exists; a zombie still does.
bool encerrado(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

} // namespace apoio_leitura
