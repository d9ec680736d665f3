#include "paralelo.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace mirevo {

namespace {

// Helper threads kept for the whole run: a render asks for them many times a
// second (once per tile), and starting threads each time would cost more than
// the small jobs themselves. Work is handed out piece by piece, so a helper
// that the system schedules late (a busy machine) never holds the caller up:
// the caller takes whatever pieces are left and waits only for pieces that a
// helper has already started.
class ajudantes {
public:
    static ajudantes& global()
    {
        static ajudantes a;
        return a;
    }

    int quantos() const { return int(threads_.size()); }

    // Runs tarefa(k) for every k in [0, pecas), on the caller and the helpers.
    // Returns false, running nothing, when another caller holds the helpers.
    bool executar(int pecas, const std::function<void(int)>& tarefa)
    {
        std::unique_lock uso(uso_, std::try_to_lock);
        if (!uso.owns_lock()) return false;
        std::atomic<int> proxima = 0;
        {
            std::lock_guard trava(m_);
            trabalho_atual_ = {&tarefa, &proxima, pecas};
            aberto_ = true;
            ++geracao_;
        }
        sinal_.notify_all();
        pegar_pecas(trabalho_atual_);
        std::unique_lock trava(m_);
        aberto_ = false;
        fim_.wait(trava, [this] { return ocupados_ == 0; });
        return true;
    }

    ~ajudantes()
    {
        {
            std::lock_guard trava(m_);
            parar_ = true;
        }
        sinal_.notify_all();
    }

private:
    struct trabalho {
        const std::function<void(int)>* tarefa = nullptr;
        std::atomic<int>* proxima = nullptr;
        int pecas = 0;
    };

    ajudantes()
    {
        const unsigned nucleos = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
        for (unsigned i = 1; i < nucleos; ++i) threads_.emplace_back([this] { servir(); });
    }

    static void pegar_pecas(const trabalho& t)
    {
        for (int k = (*t.proxima)++; k < t.pecas; k = (*t.proxima)++) (*t.tarefa)(k);
    }

    void servir()
    {
        std::uint64_t visto = 0;
        std::unique_lock trava(m_);
        for (;;) {
            sinal_.wait(trava, [&] { return parar_ || geracao_ != visto; });
            if (parar_) return;
            visto = geracao_;
            if (!aberto_) continue;  // woke after the caller finished alone
            const trabalho t = trabalho_atual_;
            ++ocupados_;
            trava.unlock();
            pegar_pecas(t);
            trava.lock();
            if (--ocupados_ == 0) fim_.notify_one();
        }
    }

    std::mutex uso_;
    std::mutex m_;
    std::condition_variable sinal_;
    std::condition_variable fim_;
    trabalho trabalho_atual_;
    std::uint64_t geracao_ = 0;
    bool aberto_ = false;
    int ocupados_ = 0;
    bool parar_ = false;
    std::vector<std::jthread> threads_;  // last: joined before the rest is destroyed
};

} // namespace

void em_paralelo(int total, int minimo, const std::function<void(int, int)>& parte)
{
    if (total <= 0) return;
    ajudantes& a = ajudantes::global();
    // A few pieces per core, so the load evens out when a core is busy.
    const int pecas = std::clamp(total / std::max(minimo, 1), 1, 4 * (a.quantos() + 1));
    if (pecas == 1 || a.quantos() == 0) {
        parte(0, total);
        return;
    }
    auto limite = [&](int k) { return int(std::int64_t(total) * k / pecas); };
    // A failure in a helper (say, out of memory) reaches the caller.
    std::vector<std::exception_ptr> falhas(pecas);
    const std::function<void(int)> tarefa = [&](int k) {
        try {
            parte(limite(k), limite(k + 1));
        } catch (...) {
            falhas[k] = std::current_exception();
        }
    };
    if (!a.executar(pecas, tarefa)) {
        parte(0, total);
        return;
    }
    for (const auto& falha : falhas)
        if (falha) std::rethrow_exception(falha);
}

} // namespace mirevo
