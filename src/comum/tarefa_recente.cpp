#include "tarefa_recente.h"

#include <QMetaObject>

tarefa_recente::tarefa_recente(QObject* pai) : QObject(pai)
{
    // Overtaken jobs end at once (their reader is killed), but one may still
    // be finishing while the next starts; two threads keep the newest job
    // from queueing behind it.
    threads.setMaxThreadCount(2);
}

tarefa_recente::~tarefa_recente()
{
    cancelar();
    threads.waitForDone();
}

void tarefa_recente::cancelar()
{
    ++geracao;
    if (cancelamento_atual) cancelamento_atual->cancelar();
    cancelamento_atual.reset();
}

void tarefa_recente::iniciar_trabalho(std::function<entrega(const mirevo::cancelamento&)> trabalho)
{
    cancelar();
    const std::uint64_t esta = geracao;
    auto cancelamento = std::make_shared<mirevo::cancelamento>();
    cancelamento_atual = cancelamento;
    threads.start([this, trabalho = std::move(trabalho), cancelamento, esta] {
        entrega pronta = trabalho(*cancelamento);
        // The destructor waits for this thread, so `this` is alive here; the
        // queued call runs on this object's thread, where `geracao` lives.
        QMetaObject::invokeMethod(
            this,
            [this, pronta = std::move(pronta), esta] {
                if (esta != geracao) return;
                cancelamento_atual.reset();
                pronta();
            },
            Qt::QueuedConnection);
    });
}
