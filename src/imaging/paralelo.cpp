#include "paralelo.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace mirevo {

namespace {

// Helper threads kept for the whole run: a render asks for them many times a
// second (once per tile), and starting threads each time would cost more
// than the small jobs themselves.
class ajudantes {
public:
    static ajudantes& global()
    {
        static ajudantes a;
        return a;
    }

    int quantos() const { return int(threads_.size()); }

    // Runs tarefa(1) .. tarefa(n) on helpers while the caller runs tarefa(0),
    // then waits for all. Returns false, running nothing, when another caller
    // is using the helpers; that caller then does the work alone.
    bool executar(int n, const std::function<void(int)>& tarefa)
    {
        std::unique_lock uso(uso_, std::try_to_lock);
        if (!uso.owns_lock()) return false;
        {
            std::lock_guard trava(m_);
            tarefa_ = &tarefa;
            ativos_ = n;
            pendentes_ = n;
            ++geracao_;
        }
        trabalho_.notify_all();
        tarefa(0);
        std::unique_lock trava(m_);
        fim_.wait(trava, [this] { return pendentes_ == 0; });
        return true;
    }

    ~ajudantes()
    {
        {
            std::lock_guard trava(m_);
            parar_ = true;
        }
        trabalho_.notify_all();
    }

private:
    ajudantes()
    {
        const int nucleos = int(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
        for (int i = 1; i < nucleos; ++i) threads_.emplace_back([this, i] { servir(i); });
    }

    void servir(int indice)
    {
        std::uint64_t visto = 0;
        std::unique_lock trava(m_);
        for (;;) {
            trabalho_.wait(trava, [&] { return parar_ || geracao_ != visto; });
            if (parar_) return;
            visto = geracao_;
            if (indice > ativos_) continue;
            const auto* tarefa = tarefa_;
            trava.unlock();
            (*tarefa)(indice);
            trava.lock();
            if (--pendentes_ == 0) fim_.notify_one();
        }
    }

    std::mutex uso_;
    std::mutex m_;
    std::condition_variable trabalho_;
    std::condition_variable fim_;
    const std::function<void(int)>* tarefa_ = nullptr;
    std::uint64_t geracao_ = 0;
    int ativos_ = 0;
    int pendentes_ = 0;
    bool parar_ = false;
    std::vector<std::jthread> threads_;  // last: joined before the rest is destroyed
};

} // namespace

void em_paralelo(int total, int minimo, const std::function<void(int, int)>& parte)
{
    if (total <= 0) return;
    ajudantes& a = ajudantes::global();
    const int pedacos = std::clamp(total / std::max(minimo, 1), 1, a.quantos() + 1);
    if (pedacos == 1) {
        parte(0, total);
        return;
    }
    auto limite = [&](int k) { return int(std::int64_t(total) * k / pedacos); };
    // A failure in a helper (say, out of memory) reaches the caller.
    std::vector<std::exception_ptr> falhas(pedacos);
    const std::function<void(int)> tarefa = [&](int k) {
        try {
            parte(limite(k), limite(k + 1));
        } catch (...) {
            falhas[k] = std::current_exception();
        }
    };
    if (!a.executar(pedacos - 1, tarefa)) {
        parte(0, total);
        return;
    }
    for (const auto& falha : falhas)
        if (falha) std::rethrow_exception(falha);
}

} // namespace mirevo
