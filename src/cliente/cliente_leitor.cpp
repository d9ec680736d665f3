#include "cliente_leitor.h"

#include "caminho.h"
#include "filho_leitor.h"
#include "memoria_pixels.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string.h>
#include <filesystem>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace mirevo {

namespace {

using relogio = std::chrono::steady_clock;

const char* const texto_danificado = "o arquivo está danificado";
const char* const texto_cancelado = "leitura cancelada";

std::string segundos(std::chrono::milliseconds t)
{
    const auto s = t.count() / 1000;
    const auto resto = t.count() % 1000;
    if (resto == 0) return std::to_string(s) + " s";
    std::string fracao = std::to_string(1000 + resto).substr(1);
    while (fracao.back() == '0') fracao.pop_back();
    return std::to_string(s) + "," + fracao + " s";
}

struct erro_tempo : erro_leitura {
    using erro_leitura::erro_leitura;
};

// The child's stdout, read under the wall-clock limit of the read and
// abandoned at once when the read is cancelled.
class fonte_pipe final : public fonte_bytes {
public:
    fonte_pipe(int fd, relogio::time_point prazo, std::chrono::milliseconds limite, const cancelamento* cancelar)
        : fd_(fd), prazo_(prazo), limite_(limite), cancelar_(cancelar) {}

    // The answer's text comes as many small fields: they are served from a
    // buffer filled by as few reads as the child's writes allow, and only
    // large runs (inline samples) go straight to their destination.
    bool ler(void* destino, std::size_t n) override
    {
        auto* p = static_cast<char*>(destino);
        while (n > 0) {
            if (inicio_ == fim_) {
                if (n >= buffer_.size()) {
                    const ssize_t r = ler_algo(p, n);
                    if (r == 0) return false;
                    p += r;
                    n -= std::size_t(r);
                    continue;
                }
                const ssize_t r = ler_algo(buffer_.data(), buffer_.size());
                if (r == 0) return false;
                inicio_ = 0;
                fim_ = std::size_t(r);
            }
            const std::size_t k = std::min(n, fim_ - inicio_);
            std::memcpy(p, buffer_.data() + inicio_, k);
            inicio_ += k;
            p += k;
            n -= k;
        }
        return true;
    }

    // The answer is self-delimiting, so a child that keeps its end of the pipe
    // open after a complete answer is not waited for: only bytes already
    // there count as trailing garbage.
    bool no_fim() override
    {
        if (inicio_ != fim_) return false;
        pollfd pfd{fd_, POLLIN, 0};
        if (::poll(&pfd, 1, 0) <= 0) return true;
        char c;
        return ::read(fd_, &c, 1) <= 0;
    }

private:
    ssize_t ler_algo(char* p, std::size_t n)
    {
        for (;;) {
            if (cancelar_ && cancelar_->cancelado()) throw erro_cancelado(texto_cancelado);
            const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(prazo_ - relogio::now());
            if (resto.count() <= 0) throw erro_tempo("a leitura excedeu o limite de " + segundos(limite_));
            pollfd pfd[2] = {{fd_, POLLIN, 0}, {cancelar_ ? cancelar_->descritor() : -1, POLLIN, 0}};
            const int pr = ::poll(pfd, 2, int(std::min<long long>(resto.count() + 1, INT_MAX)));
            if (pr < 0 && errno != EINTR) throw erro_leitura("falha ao receber a resposta do leitor de DICOM");
            if (pr <= 0 || pfd[0].revents == 0) continue;
            const ssize_t r = ::read(fd_, p, n);
            if (r >= 0) return r;
            if (errno != EINTR && errno != EAGAIN)
                throw erro_leitura("falha ao receber a resposta do leitor de DICOM");
        }
    }

    int fd_;
    relogio::time_point prazo_;
    std::chrono::milliseconds limite_;
    const cancelamento* cancelar_;
    std::array<char, 64 * 1024> buffer_;
    std::size_t inicio_ = 0;
    std::size_t fim_ = 0;
};

// Why a child that gave no usable answer ended, in the user's words: a
// reader that crashes, is killed at its memory limit or exits with an error
// of its own was undone by the file. The signal or exit code goes only to
// the technical detail, with what was wrong in the answer.
erro_leitura explicar_fim(const std::optional<int>& status, const std::string& resposta)
{
    std::string detalhe = resposta;
    const auto juntar = [&](const std::string& s) { detalhe += (detalhe.empty() ? "" : "; ") + s; };
    if (status && WIFSIGNALED(*status)) {
        const int s = WTERMSIG(*status);
        const char* nome = ::sigabbrev_np(s);
        juntar("leitor encerrado pelo sinal " + std::to_string(s) + (nome ? std::string(" (SIG") + nome + ")" : ""));
    } else if (status && WIFEXITED(*status) && WEXITSTATUS(*status) != 0) {
        juntar("leitor terminou com o código " + std::to_string(WEXITSTATUS(*status)));
        if (WEXITSTATUS(*status) == 127) return {"não foi possível executar o leitor de DICOM", detalhe};
    }
    return {texto_danificado, detalhe};
}

limites_filho limites_do_filho(const limites_leitor& l)
{
    return {l.memoria_bytes, max_arquivo_leitor, limita_memoria_do_filho};
}

} // namespace

cancelamento::cancelamento() : evento_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (evento_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

cancelamento::~cancelamento() { ::close(evento_); }

void cancelamento::cancelar() noexcept
{
    cancelado_.store(true, std::memory_order_release);
    // Never read back: the descriptor stays readable for every waiting read.
    const std::uint64_t um = 1;
    [[maybe_unused]] const auto r = ::write(evento_, &um, sizeof um);
}

// The spare reader of one client, started ahead of need, and the readers
// that answered and still have to be reaped. A thread of its own does the
// slow parts (starting a process, waiting for one to end) off the reads.
class cliente_leitor::reserva {
public:
    reserva(const std::string& executavel, const limites_leitor& limites)
        : executavel_(executavel), limites_(limites_do_filho(limites)),
          linha_([this](std::stop_token parar) { trabalhar(parar); })
    {
    }

    // The spare, or none.
    std::unique_ptr<filho_leitor> tomar()
    {
        std::lock_guard trava(mutex_);
        return std::move(pronto_);
    }

    // A reader started here and now. Throws erro_leitura.
    std::unique_ptr<filho_leitor> iniciar() const
    {
        return std::make_unique<filho_leitor>(executavel_, ambiente_leitor, limites_);
    }

    // Starts the spare in this thread unless there is one.
    void preparar()
    {
        std::lock_guard trava(mutex_);
        if (!pronto_) pronto_ = iniciar();
    }

    // Asks for a new spare, started in the background.
    void repor()
    {
        {
            std::lock_guard trava(mutex_);
            repor_ = true;
        }
        tarefa_.notify_one();
    }

    // A reader that was killed and now only has to be reaped.
    void descartar(std::unique_ptr<filho_leitor> filho)
    {
        {
            std::lock_guard trava(mutex_);
            descartados_.push_back(std::move(filho));
        }
        tarefa_.notify_one();
    }

private:
    void trabalhar(std::stop_token parar)
    {
        std::unique_lock trava(mutex_);
        while (tarefa_.wait(trava, parar, [this] { return repor_ || !descartados_.empty(); })) {
            auto descartados = std::move(descartados_);
            descartados_.clear();
            const bool repor = repor_ && !pronto_;
            repor_ = false;
            trava.unlock();
            descartados.clear();  // reaps them
            std::unique_ptr<filho_leitor> novo;
            if (repor) {
                // A failure is left for the next read to meet and report.
                try {
                    novo = iniciar();
                } catch (const erro_leitura&) {
                }
            }
            trava.lock();
            if (novo && !pronto_) pronto_ = std::move(novo);
        }
    }

    const std::string executavel_;
    const limites_filho limites_;
    std::mutex mutex_;
    std::condition_variable_any tarefa_;
    bool repor_ = false;
    std::unique_ptr<filho_leitor> pronto_;
    std::vector<std::unique_ptr<filho_leitor>> descartados_;
    std::jthread linha_;  // last: it starts once everything it uses exists, and stops first
};

std::string caminho_leitor_padrao()
{
    namespace fs = std::filesystem;
    std::error_code erro;
    const fs::path proprio = fs::read_symlink("/proc/self/exe", erro);
    const fs::path pasta = proprio.parent_path();
    const std::array<fs::path, 2> candidatos{juntar_caminho(pasta, "mirevo_leitor"), juntar_caminho(pasta, "../libexec/mirevo/mirevo_leitor")};
    for (const auto& c : candidatos)
        if (::access(c.c_str(), X_OK) == 0) return c.lexically_normal().string();
    return candidatos[0].string();
}

cliente_leitor::cliente_leitor(limites_leitor limites, std::string executavel)
    : limites_(limites), executavel_(std::move(executavel)), reserva_(std::make_unique<reserva>(executavel_, limites_))
{
}

cliente_leitor::~cliente_leitor() = default;
cliente_leitor::cliente_leitor(cliente_leitor&&) noexcept = default;
cliente_leitor& cliente_leitor::operator=(cliente_leitor&&) noexcept = default;

void cliente_leitor::preparar() const
{
    reserva_->preparar();
}

void cliente_leitor::preparar_em_segundo_plano() const
{
    reserva_->repor();
}

exame_lido cliente_leitor::ler(const std::string& caminho, std::uint32_t quadro, const cancelamento* cancelar) const
{
    return std::move(ler_lote({quadro, caminho, 1}, cancelar).front());
}

conjunto_exame cliente_leitor::ler_cabecalho(const std::string& caminho, const cancelamento* cancelar) const
{
    return std::move(ler_lote({quadro_cabecalho, caminho, 1}, cancelar).front().ds);
}

std::vector<std::optional<conjunto_exame>> cliente_leitor::ler_cabecalhos(const std::vector<std::string>& caminhos,
                                                                         const cancelamento* cancelar) const
{
    if (cancelar && cancelar->cancelado()) throw erro_cancelado(texto_cancelado);
    if (::access(executavel_.c_str(), X_OK) != 0)
        throw erro_leitura("leitor de DICOM não encontrado: " + executavel_);
    std::string pedido;
    try {
        pedido = codificar_pedido({quadro_cabecalho, caminhos.at(0), std::uint32_t(caminhos.size()),
                                   {caminhos.begin() + 1, caminhos.end()}});
    } catch (const std::exception&) {
        throw erro_leitura("não foi possível abrir o arquivo");
    }
    for (int tentativa = 0;; ++tentativa) {
        std::unique_ptr<filho_leitor> filho = reserva_->tomar();
        const bool repetivel = filho && tentativa == 0;
        if (!filho) filho = reserva_->iniciar();
        if (repetivel && !filho->vivo()) continue;
        const bool enviado = filho->enviar(pedido);
        const auto prazo = relogio::now() + limites_.tempo;
        struct repor_no_fim {
            reserva& r;
            ~repor_no_fim() { r.repor(); }
        } ao_fim{*reserva_};
        if (!enviado) {
            if (repetivel) continue;
            throw explicar_fim(filho->esperar(prazo), "pedido não entregue");
        }
        fonte_pipe fonte(filho->resposta(), prazo, limites_.tempo, cancelar);
        std::vector<std::optional<conjunto_exame>> saida(caminhos.size());
        bool repetir = false;
        for (std::size_t i = 0; i < caminhos.size() && !repetir; ++i) {
            try {
                saida[i] = std::move(interpretar_resposta(fonte, {}, i + 1 == caminhos.size()).exame.ds);
            } catch (const erro_resposta& e) {
                // Broken output: the reader died or lied; what came before is
                // whole, the rest is unknown. Nothing at all is the reader's
                // failure, not the files'.
                if (i > 0) break;
                const auto status = filho->esperar(prazo);
                if (!status) throw erro_tempo("a leitura excedeu o limite de " + segundos(limites_.tempo));
                repetir = repetivel && filho->pedido_pendente();
                if (!repetir) throw explicar_fim(status, e.what());
            } catch (const erro_cancelado&) {
                throw;
            } catch (const erro_tempo&) {
                throw;
            } catch (const erro_leitura&) {
                // That file's own error answer: the next one follows.
            }
        }
        if (repetir) continue;
        filho->matar();
        reserva_->descartar(std::move(filho));
        return saida;
    }
}

std::vector<exame_lido> cliente_leitor::ler_quadros(const std::string& caminho, std::uint32_t primeiro,
                                                    std::uint32_t quantos, const cancelamento* cancelar) const
{
    return ler_lote({primeiro, caminho, quantos}, cancelar);
}

std::vector<exame_lido> cliente_leitor::ler_lote(const pedido_leitura& p, const cancelamento* cancelar) const
{
    if (cancelar && cancelar->cancelado()) throw erro_cancelado(texto_cancelado);
    if (::access(executavel_.c_str(), X_OK) != 0)
        throw erro_leitura("leitor de DICOM não encontrado: " + executavel_);
    std::string pedido;
    try {
        pedido = codificar_pedido(p);
    } catch (const erro_pedido&) {
        throw erro_leitura("não foi possível abrir o arquivo");
    }

    // A spare that died while it waited is no fault of the file: the read
    // is tried once more with the next one.
    for (int tentativa = 0;; ++tentativa) {
        std::unique_ptr<filho_leitor> filho = reserva_->tomar();
        const bool repetivel = filho && tentativa == 0;
        if (!filho) filho = reserva_->iniciar();
        if (repetivel && !filho->vivo()) continue;
        const bool enviado = filho->enviar(pedido);
        const auto prazo = relogio::now() + limites_.tempo;
        // The next spare starts once this read is over, so that loading its
        // engine does not compete with this reader for the processor.
        struct repor_no_fim {
            reserva& r;
            ~repor_no_fim() { r.repor(); }
        } ao_fim{*reserva_};
        if (!enviado) {
            if (repetivel) continue;
            throw explicar_fim(filho->esperar(prazo), "pedido não entregue");
        }

        fonte_pipe fonte(filho->resposta(), prazo, limites_.tempo, cancelar);
        std::vector<resposta_leitor> respostas;
        try {
            respostas.push_back(interpretar_resposta(fonte, {}, p.quantos == 1));
        } catch (const erro_resposta& e) {
            // Broken output usually means the child died half-way; its end says why.
            const auto status = filho->esperar(prazo);
            if (!status) throw erro_tempo("a leitura excedeu o limite de " + segundos(limites_.tempo));
            if (repetivel && filho->pedido_pendente()) continue;
            throw explicar_fim(status, e.what());
        }
        // The rest of a batch, up to the first frame that fails: the frames
        // before it are whole, and the caller asks again for the others.
        while (respostas.size() < p.quantos) {
            try {
                respostas.push_back(interpretar_resposta(fonte, {}, respostas.size() + 1 == p.quantos));
            } catch (const erro_cancelado&) {
                throw;
            } catch (const erro_leitura&) {
                break;
            }
        }
        // Each answer must be the frame asked for: a reader a file has taken
        // over could otherwise pass one frame off as another.
        for (std::size_t i = 0; i < respostas.size(); ++i) {
            const matriz_pixels& px = respostas[i].exame.pixels;
            if (px.linhas != 0 && px.quadro != p.quadro + i)
                throw erro_leitura(texto_danificado, "quadro diferente do pedido");
        }
        // A complete answer has passed every check. The child has nothing
        // more to say; once the memory is sealed it cannot change it either,
        // so it is reaped in the background.
        filho->matar();
        auto& primeira = respostas.front();
        if (primeira.via == via_pixels::memoria) {
            try {
                primeira.exame.pixels.dados = receber_pixels(filho->memoria(), primeira.bytes_pixels,
                                                             [&] { filho->encerrar(); });
            } catch (const erro_resposta& e) {
                throw erro_leitura(texto_danificado, e.what());
            }
        }
        reserva_->descartar(std::move(filho));
        std::vector<exame_lido> exames;
        for (auto& r : respostas) exames.push_back(std::move(r.exame));
        return exames;
    }
}

} // namespace mirevo
