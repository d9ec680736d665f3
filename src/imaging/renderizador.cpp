#include "renderizador.h"

#include "ajuste.h"
#include "forma_exibivel.h"
#include "geometria.h"
#include "imagem_em_blocos.h"
#include "nitidez.h"
#include "reamostragem.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace mirevo {

struct renderizador::estado {
    std::shared_ptr<const pixels_normalizados> pixels;
    int largura = 0;
    int altura = 0;
    int canais = 1;
    double brilho = 0;
    double contraste = 1;
    int vezes_nitidez = 0;
    int largura_saida = 0;
    int altura_saida = 0;

    // Each cache belongs to the settings it was made with and is dropped
    // exactly when one of them changes.
    mutable std::optional<coeficientes> horizontal;     // per (largura, largura_saida)
    mutable std::optional<coeficientes> vertical;       // per (altura, altura_saida)
    mutable std::optional<ajuste_8_bits> ajuste;        // per (brilho, contraste)
    mutable std::optional<imagem_em_blocos> ajustada;   // per (brilho, contraste)
    mutable std::optional<imagem_em_blocos> nitida;     // per (brilho, contraste, vezes_nitidez)

    // Small adjusted blocks waste little around a zoomed-in view; sharpened
    // blocks are larger so their margins of n cost little.
    static constexpr int bloco_ajustado = 64;
    static constexpr int bloco_nitido = 128;

    retangulo inteira() const { return {0, 0, largura, altura}; }

    // The stage the resampling reads, valid at least over `fonte`.
    vista_fonte preparar(const retangulo& fonte) const
    {
        if (!ajuste) ajuste.emplace(*pixels, brilho, contraste);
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
    estado_->largura_saida = estado_->largura;
    estado_->altura_saida = estado_->altura;
    estado_->pixels = std::move(pixels);
}

renderizador::~renderizador() = default;
renderizador::renderizador(renderizador&&) noexcept = default;
renderizador& renderizador::operator=(renderizador&&) noexcept = default;

int renderizador::largura_fonte() const { return estado_->largura; }
int renderizador::altura_fonte() const { return estado_->altura; }
int renderizador::canais() const { return estado_->canais; }
int renderizador::largura_saida() const { return estado_->largura_saida; }
int renderizador::altura_saida() const { return estado_->altura_saida; }

void renderizador::definir_ajustes(double brilho, double contraste, double nitidez)
{
    estado& e = *estado_;
    // The slider ends at 5; the clamp only keeps the int conversion defined.
    const int vezes = int(std::clamp(nitidez, 0.0, 1000.0));
    if (brilho != e.brilho || contraste != e.contraste) {
        e.ajuste.reset();
        if (e.ajustada) e.ajustada->invalidar();
        if (e.nitida) e.nitida->invalidar();
    }
    if (vezes != e.vezes_nitidez && e.nitida) e.nitida->invalidar();
    e.brilho = brilho;
    e.contraste = contraste;
    e.vezes_nitidez = vezes;
}

void renderizador::definir_tamanho_saida(int largura, int altura)
{
    estado& e = *estado_;
    if (largura <= 0 || altura <= 0) throw erro_exibicao("tamanho de imagem inválido");
    if (largura != e.largura_saida) e.horizontal.reset();
    if (altura != e.altura_saida) e.vertical.reset();
    e.largura_saida = largura;
    e.altura_saida = altura;
}

imagem8 renderizador::regiao(int x, int y, int largura, int altura) const
{
    const estado& e = *estado_;
    const retangulo r = retangulo{x, y, largura, altura}.intersecao({0, 0, e.largura_saida, e.altura_saida});
    if (r.vazio()) return imagem8(0, 0, e.canais);
    if (!e.horizontal) e.horizontal = calcular_coeficientes(e.largura, e.largura_saida, filtro_lanczos3);
    if (!e.vertical) e.vertical = calcular_coeficientes(e.altura, e.altura_saida, filtro_lanczos3);
    const auto [x0, x1] = e.horizontal->fonte_de(r.x, r.direita());
    const auto [y0, y1] = e.vertical->fonte_de(r.y, r.baixo());
    return reamostrar(e.preparar({x0, y0, x1 - x0, y1 - y0}), *e.horizontal, *e.vertical, r);
}

} // namespace mirevo
