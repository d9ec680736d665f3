/*
 * Takes one request from a pipe and writes one answer to it. receber_pedido wraps the descriptor
 * in a byte source that interpretar_pedido pulls from; responder runs the caller's reader, picks
 * the writer by the type it gives back, and turns an exception from that reader into an error
 * text.
 */
#include "servico.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <unistd.h>

namespace mirevo {

namespace {

// The request pipe, read blocking: nothing is due before the request.
class fonte_descritor final : public fonte_bytes {
public:
    explicit fonte_descritor(int fd) : fd_(fd) {}

    bool ler(void* destino, std::size_t n) override
    {
        auto* p = static_cast<char*>(destino);
        while (n > 0) {
            // A pipe may hand over fewer bytes than asked, so the loop goes on until n is met; end
            // of input and a read error both give false.
            const ssize_t r = ::read(fd_, p, n);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            p += r;
            n -= std::size_t(r);
        }
        return true;
    }

    // The viewer keeps its end open, so only bytes already there count.
    bool no_fim() override
    {
        pollfd pfd{fd_, POLLIN, 0};
        if (::poll(&pfd, 1, 0) <= 0) return true;
        char c;
        // A closed pipe also wakes poll, but read then returns 0, which still counts as the end.
        return ::read(fd_, &c, 1) <= 0;
    }

private:
    int fd_;
};

} // namespace

saida_leitor saida_herdada()
{
    // Only a memfd made for sealing answers F_GET_SEALS.
    const bool memoria = ::fcntl(3, F_GET_SEALS) >= 0;
    return {1, memoria ? 3 : -1};
}

pedido_leitura receber_pedido(int fd)
{
    fonte_descritor fonte(fd);
    return interpretar_pedido(fonte);
}

bool responder(const saida_leitor& saida, const std::function<resposta_pedido()>& ler)
{
    try {
        // ler finishes before the first byte of the answer is written, so a failure inside it can
        // still be sent as a whole error answer.
        const resposta_pedido resposta = ler();
        if (const auto* exame = std::get_if<exame_lido>(&resposta))
            escrever_exame(saida.resposta, *exame, saida.pixels);
        else if (const auto* diretorio = std::get_if<dicomdir_lido>(&resposta))
            escrever_dicomdir(saida.resposta, *diretorio);
        else
            escrever_cabecalho(saida.resposta, std::get<conjunto_exame>(resposta));
        return true;
    } catch (const std::bad_alloc&) {
        escrever_erro(saida.resposta, "o arquivo está danificado: a leitura precisaria de memória demais");
    } catch (const erro_leitura& e) {
        escrever_erro(saida.resposta, e.what());
    } catch (...) {
        escrever_erro(saida.resposta, "o arquivo está danificado");
    }
    return false;
}

} // namespace mirevo
