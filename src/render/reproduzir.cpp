// The viewer's playback without a window: the same clock, cache and one read
// (of a batch of frames) at a time off the main thread; each frame shown is
// rendered whole at the requested zoom, as the window paints it.

#include "reproduzir.h"

#include "medidas.h"
#include "vista_pedida.h"

#include "cache_quadros.h"
#include "renderizador.h"
#include "reproducao.h"

#include <cstdio>
#include <future>
#include <memory>
#include <optional>

namespace mirevo::render {

namespace {

using pixels_ptr = std::shared_ptr<const mirevo::pixels_normalizados>;

struct leitura {
    std::uint32_t primeiro;
    relogio::time_point inicio;
    std::future<std::vector<pixels_ptr>> resultado;
};

} // namespace

void reproduzir(const opcoes& op)
{
    const mirevo::cliente_leitor cliente(mirevo::limites_carga);
    auto primeiro = cliente.ler(op.arquivo, 0);
    const double taxa = mirevo::quadros_por_segundo(primeiro.ds);
    const std::uint32_t total = primeiro.pixels.quadros;
    const std::uint32_t por_leitura = mirevo::quadros_por_leitura(primeiro.pixels.dados.size());
    mirevo::cache_quadros cache;
    cache.guardar(0, mirevo::normalizar_exame(primeiro));
    esperar_reserva(cliente);

    const mirevo::vista vista = vista_pedida(op, primeiro.ds);
    const auto desenhar = [&](const pixels_ptr& px) {
        const mirevo::renderizador r(px);
        return r.completa(pedido_de(vista, op, r.largura_fonte(), r.altura_fonte()));
    };
    const auto pronto = [&](std::uint32_t q) { return cache.contem(q); };
    const auto ler = [&](std::uint32_t q, std::uint32_t n) {
        return leitura{q, relogio::now(), std::async(std::launch::async, [&cliente, &op, q, n] {
                           std::vector<pixels_ptr> lidos;
                           for (auto& exame : cliente.ler_quadros(op.arquivo, q, n))
                               lidos.push_back(mirevo::normalizar_exame(exame));
                           return lidos;
                       })};
    };

    const auto inicio = relogio::now();
    mirevo::reproducao r(total, taxa, 0, inicio);
    const auto fim = inicio + std::chrono::duration_cast<relogio::duration>(std::chrono::duration<double>(op.reproduzir));
    std::optional<leitura> em_curso;
    std::vector<double> tempos_leitura;
    auto proximo_tique = inicio + r.intervalo();
    while (proximo_tique < fim) {
        // A read that ends before the tick goes into the cache, and the next
        // one starts at once: one read under way at all times, never a queue.
        while (true) {
            if (!em_curso) {
                const auto proxima = r.proxima_leitura(relogio::now(), pronto, por_leitura);
                if (!proxima) break;
                em_curso = ler(proxima->primeiro, proxima->quantos);
            }
            if (em_curso->resultado.wait_until(proximo_tique) != std::future_status::ready) break;
            std::uint32_t q = em_curso->primeiro;
            for (auto& pixels : em_curso->resultado.get()) cache.guardar(q++, std::move(pixels));
            const auto duracao = relogio::now() - em_curso->inicio;
            r.registrar_leitura(duracao);
            tempos_leitura.push_back(std::chrono::duration<double, std::milli>(duracao).count());
            em_curso.reset();
        }
        std::this_thread::sleep_until(proximo_tique);
        if (const auto q = r.avancar(relogio::now(), pronto)) desenhar(cache.obter(*q));
        proximo_tique += r.intervalo();
    }
    if (em_curso) em_curso->resultado.wait();
    std::printf("{\"quadros_por_segundo\":%.6g,\"exibidos\":%llu,\"pulados\":%llu,\"ms_leitura_lote\":%.3f}\n",
                taxa, static_cast<unsigned long long>(r.exibidos()), static_cast<unsigned long long>(r.pulados()),
                mediana(tempos_leitura));
}

} // namespace mirevo::render
