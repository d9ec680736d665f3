#pragma once
// Work that must not hold the window up (a read through the isolated reader,
// then whatever turns its answer into something to show) runs here, on a
// thread of its own, one job at a time: starting a job cancels the one in
// progress, and only the newest job's outcome comes back, on the thread that
// owns this object. The exam browser's preview and the viewer's load both
// want exactly that: the user's last request is the one that counts.

#include "cliente_leitor.h"

#include <QObject>
#include <QThreadPool>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

class tarefa_recente : public QObject {
public:
    explicit tarefa_recente(QObject* pai = nullptr);
    // Cancels the job in progress and waits for every thread to end, so no
    // job outlives what it reports to.
    ~tarefa_recente() override;

    // Runs trabalho(c) away from this object's thread, then concluir(result)
    // or falhar(exception) on it, unless another job started or cancelar()
    // was called in between. `c` is cancelled when the job is overtaken;
    // work that checks it stops early. Throws, having cancelled the job
    // before, only when the job cannot be started at all.
    template <typename R>
    void iniciar(std::function<R(const mirevo::cancelamento& c)> trabalho,
                 std::function<void(R&& resultado)> concluir,
                 std::function<void(std::exception_ptr erro)> falhar)
    {
        iniciar_trabalho([trabalho = std::move(trabalho), concluir = std::move(concluir),
                          falhar = std::move(falhar)](const mirevo::cancelamento& c) -> entrega {
            try {
                auto resultado = std::make_shared<R>(trabalho(c));
                return [concluir, resultado] { concluir(std::move(*resultado)); };
            } catch (...) {
                return [falhar, erro = std::current_exception()] { falhar(erro); };
            }
        });
    }

    // The job in progress, if any, is abandoned: nothing of it is reported.
    void cancelar();
    bool em_andamento() const { return bool(cancelamento_atual); }

private:
    // What a finished job hands to this object's thread.
    using entrega = std::function<void()>;
    void iniciar_trabalho(std::function<entrega(const mirevo::cancelamento&)> trabalho);

    QThreadPool threads;
    std::shared_ptr<mirevo::cancelamento> cancelamento_atual;
    // Numbers the jobs; an outcome whose number is not the newest is dropped.
    std::uint64_t geracao = 0;
};
