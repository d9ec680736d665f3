#include "renderizador.h"

#include "ajuste.h"
#include "forma_exibivel.h"
#include "erro_exibicao.h"
#include "imagem_em_blocos.h"
#include "nitidez.h"
#include "reamostragem.h"
#include "transformacao_imagem.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace mirevo {

namespace {

// The Lanczos tables of one axis for the last few output sizes, the most
// recently used first.
class tabelas_eixo {
public:
    static constexpr std::size_t tamanhos_guardados = 4;

    const coeficientes& para(int fonte, int saida, std::size_t& calculadas)
    {
        const auto achada = std::find_if(tabelas_.begin(), tabelas_.end(),
                                         [saida](const auto& t) { return t.first == saida; });
        if (achada != tabelas_.end()) {
            std::rotate(tabelas_.begin(), achada, achada + 1);
        } else {
            tabelas_.emplace(tabelas_.begin(), saida, calcular_coeficientes(fonte, saida, filtro_lanczos3));
            ++calculadas;
            if (tabelas_.size() > tamanhos_guardados) tabelas_.pop_back();
        }
        return tabelas_.front().second;
    }

private:
    std::vector<std::pair<int, coeficientes>> tabelas_;
};

} // namespace

struct renderizador::estado {
    mutable std::mutex vez;  // held for a whole render: the caches below are one thread's at a time
    std::shared_ptr<const pixels_normalizados> pixels;
    int largura = 0;
    int altura = 0;
    int canais = 1;

    // Each cache belongs to the settings it was made with and is dropped
    // exactly when a request asks for other ones.
    mutable tabelas_eixo horizontais;                   // per (largura, output width)
    mutable tabelas_eixo verticais;                     // per (altura, output height)
    mutable std::size_t tabelas_calculadas = 0;
    mutable ajustes_exibicao ajustes;                   // what the caches below were made with
    mutable int vezes_nitidez = 0;
    mutable std::optional<ajuste_8_bits> ajuste;        // per ajustes but the sharpness
    mutable std::optional<imagem_em_blocos> ajustada;   // per ajustes but the sharpness
    mutable std::optional<imagem_em_blocos> nitida;     // per ajustes and vezes_nitidez

    void usar_ajustes(const pedido_render& pedido) const
    {
        // The slider ends at 5; the clamp only keeps the int conversion defined.
        const int vezes = int(std::clamp(pedido.ajustes.nitidez, 0.0, 1000.0));
        if (!mesma_fonte_ajustada(pedido.ajustes, ajustes)) {
            ajuste.reset();
            if (ajustada) ajustada->invalidar();
            if (nitida) nitida->invalidar();
        }
        if (vezes != vezes_nitidez && nitida) nitida->invalidar();
        ajustes = pedido.ajustes;
        vezes_nitidez = vezes;
    }

    // Small adjusted blocks waste little around a zoomed-in view; sharpened
    // blocks are larger so their margins of n cost little.
    static constexpr int bloco_ajustado = 64;
    static constexpr int bloco_nitido = 128;

    retangulo inteira() const { return {0, 0, largura, altura}; }

    static std::size_t area(const retangulo& r) { return r.vazio() ? 0 : std::size_t(r.largura) * r.altura; }

    // What preparar(fonte) and the resampling from it would cost, in the
    // units regiao_leve counts; the request's settings already in use.
    std::size_t custo(const retangulo& fonte) const
    {
        constexpr std::size_t tabela_ajuste = 65536;
        std::size_t total = area(fonte) + (ajuste ? 0 : tabela_ajuste);
        const auto pendente = [](const std::optional<imagem_em_blocos>& etapa, const retangulo& r) {
            return etapa ? etapa->pendente(r) : r;
        };
        if (vezes_nitidez == 0) return total + area(pendente(ajustada, fonte));
        const retangulo a_afiar = pendente(nitida, fonte);
        return total + area(a_afiar) * std::size_t(vezes_nitidez)
            + area(pendente(ajustada, a_afiar.expandido(vezes_nitidez, inteira())));
    }

    // The stage the resampling reads, valid at least over `fonte`.
    vista_fonte preparar(const retangulo& fonte) const
    {
        if (!ajuste) ajuste.emplace(*pixels, ajustes.brilho, ajustes.contraste, ajustes.janela, ajustes.invertida);
        if (!ajustada) ajustada.emplace(largura, altura, canais, bloco_ajustado);
        const auto ajustar = [this](const retangulo& b, std::uint8_t* destino, std::size_t passo) {
            ajuste->aplicar(b, destino, passo);
        };
        if (vezes_nitidez == 0) {
            ajustada->garantir(fonte, ajustar);
            return ajustada->vista();
        }
        if (!nitida) nitida.emplace(largura, altura, canais, bloco_nitido);
        // Each block is sharpened from its own piece of the adjusted picture
        // with a margin of n, which keeps the result exact up to its sides.
        const int n = vezes_nitidez;
        ajustada->garantir(nitida->pendente(fonte).expandido(n, inteira()), ajustar);
        nitida->garantir(fonte, [this, n](const retangulo& b, std::uint8_t* destino, std::size_t passo) {
            const retangulo m = b.expandido(n, inteira());
            imagem8 pedaco(m.largura, m.altura, canais);
            for (int y = 0; y < m.altura; ++y)
                std::memcpy(pedaco.linha(y), ajustada->linha(m.y + y) + std::size_t(m.x) * canais, pedaco.passo());
            aplicar_nitidez(pedaco, n);
            const std::size_t bytes = std::size_t(b.largura) * canais;
            for (int y = 0; y < b.altura; ++y)
                std::memcpy(destino + y * passo, pedaco.linha(b.y - m.y + y) + std::size_t(b.x - m.x) * canais, bytes);
        });
        return nitida->vista();
    }
};

renderizador::renderizador(std::shared_ptr<const pixels_normalizados> pixels)
    : estado_(std::make_unique<estado>())
{
    if (!pixels) throw erro_exibicao("nenhuma imagem carregada");
    exigir_forma_exibivel(*pixels);
    estado_->largura = int(pixels->colunas());
    estado_->altura = int(pixels->linhas());
    estado_->canais = int(pixels->canais());
    estado_->pixels = std::move(pixels);
}

renderizador::~renderizador() = default;
renderizador::renderizador(renderizador&&) noexcept = default;
renderizador& renderizador::operator=(renderizador&&) noexcept = default;

int renderizador::largura_fonte() const { return estado_->largura; }
int renderizador::altura_fonte() const { return estado_->altura; }
int renderizador::canais() const { return estado_->canais; }
std::size_t renderizador::tabelas_calculadas() const { return estado_->tabelas_calculadas; }

namespace {

// The rectangle of the unturned w x h picture that rectangle r of its
// turned form shows: quarter turns and mirrors map corners to corners.
retangulo sem_transformacao(const transformacao& t, const retangulo& r, int w, int h)
{
    const auto [ax, ay] = t.para_imagem(r.x, r.y, w, h);
    const auto [bx, by] = t.para_imagem(r.direita(), r.baixo(), w, h);
    const int x0 = int(std::min(ax, bx)), y0 = int(std::min(ay, by));
    return {x0, y0, int(std::max(ax, bx)) - x0, int(std::max(ay, by)) - y0};
}

// Renders the region of `pedido` that `r` names, unless `aceitar(fonte)`
// refuses the source rectangle it needs. The caller holds e's lock. The
// picture is resampled unturned, then its pixels are moved.
template <typename E, typename F>
std::optional<imagem8> renderizar(const E& e, const pedido_render& pedido, retangulo r, F&& aceitar)
{
    if (pedido.largura <= 0 || pedido.altura <= 0) throw erro_exibicao("tamanho de imagem inválido");
    r = r.intersecao({0, 0, pedido.largura, pedido.altura});
    if (r.vazio()) return imagem8(0, 0, e.canais);
    const transformacao& t = pedido.ajustes.transformacao;
    // The shown size of the unturned size is the size asked for: a turn swaps both ways.
    const auto [largura, altura] = t.tamanho_exibido(pedido.largura, pedido.altura);
    r = sem_transformacao(t, r, largura, altura);
    const coeficientes& horizontal = e.horizontais.para(e.largura, largura, e.tabelas_calculadas);
    const coeficientes& vertical = e.verticais.para(e.altura, altura, e.tabelas_calculadas);
    e.usar_ajustes(pedido);
    const auto [x0, x1] = horizontal.fonte_de(r.x, r.direita());
    const auto [y0, y1] = vertical.fonte_de(r.y, r.baixo());
    const retangulo fonte{x0, y0, x1 - x0, y1 - y0};
    if (!aceitar(fonte)) return std::nullopt;
    imagem8 reamostrada = reamostrar(e.preparar(fonte), horizontal, vertical, r);
    if (t.identidade()) return reamostrada;
    return transformar(reamostrada, t);
}

} // namespace

imagem8 renderizador::regiao(const pedido_render& pedido, int x, int y, int largura, int altura) const
{
    const std::lock_guard trava(estado_->vez);
    return *renderizar(*estado_, pedido, {x, y, largura, altura}, [](const retangulo&) { return true; });
}

std::optional<imagem8> renderizador::regiao_leve(const pedido_render& pedido, int x, int y, int largura,
                                                 int altura, std::size_t limite) const
{
    const std::unique_lock trava(estado_->vez, std::try_to_lock);
    if (!trava.owns_lock()) return std::nullopt;
    const estado& e = *estado_;
    return renderizar(e, pedido, {x, y, largura, altura},
                      [&](const retangulo& fonte) { return e.custo(fonte) <= limite; });
}

} // namespace mirevo
