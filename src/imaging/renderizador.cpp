#include "renderizador.h"

#include "ajuste.h"
#include "forma_exibivel.h"
#include "geometria.h"
#include "nitidez.h"
#include "reamostragem.h"

#include <algorithm>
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
    mutable std::optional<coeficientes> horizontal;  // per (largura, largura_saida)
    mutable std::optional<coeficientes> vertical;    // per (altura, altura_saida)
    mutable std::optional<imagem8> ajustada;         // per (brilho, contraste)
    mutable std::optional<imagem8> nitida;           // per the above and vezes_nitidez

    const imagem8& fonte() const
    {
        if (!ajustada) {
            imagem8 img(largura, altura, canais);
            ajuste_8_bits(*pixels, brilho, contraste).aplicar({0, 0, largura, altura}, img.dados.data(), img.passo());
            ajustada = std::move(img);
        }
        if (vezes_nitidez == 0) return *ajustada;
        if (!nitida) {
            imagem8 img = *ajustada;
            aplicar_nitidez(img, vezes_nitidez);
            nitida = std::move(img);
        }
        return *nitida;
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
        e.ajustada.reset();
        e.nitida.reset();
    }
    if (vezes != e.vezes_nitidez) e.nitida.reset();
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
    const imagem8& fonte = e.fonte();
    return reamostrar({fonte.dados.data(), fonte.passo(), 0, 0, e.canais}, *e.horizontal, *e.vertical, r);
}

} // namespace mirevo
