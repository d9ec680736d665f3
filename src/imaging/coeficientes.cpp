/*
 * Turns a filter into a table of integer weights for resizing along one axis.
 * calcular_coeficientes centres a window on each output sample, scales the filter's values there
 * to sum to 1 and rounds them to fixed point; alinhar_janelas then gives the rows one width. Row i
 * starts at i * taps_max, so pesos and taps_max must change together.
 */
#include "coeficientes.h"

#include "bytes_imagem.h"
#include "erro_exibicao.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace mirevo {

namespace {

double sinc(double x)
{
    // The limit at zero; the division below would give NaN.
    if (x == 0.0) return 1.0;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double lanczos3(double x)
{
    return (x > -3.0 && x < 3.0) ? sinc(x) * sinc(x / 3.0) : 0.0;
}

double bicubico(double x)
{
    constexpr double a = -0.5;
    x = std::fabs(x);
    if (x < 1.0) return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
    if (x < 2.0) return (((x - 5.0) * x + 8.0) * x - 4.0) * a;
    return 0.0;
}

std::int32_t para_ponto_fixo(double peso)
{
    // The cast truncates towards zero, so the half takes the weight's sign to round to nearest:
    // -1.6 becomes -2.1, then -2.
    return static_cast<std::int32_t>(peso * (1 << bits_fracao_pesos) + (peso < 0 ? -0.5 : 0.5));
}

// Gives every output the same number of taps, a multiple of 4, by moving the
// window start back and padding with zero weights, so the tap loop has a
// fixed shape the compiler vectorises. The sums are unchanged.
void alinhar_janelas(coeficientes& c)
{
    const int maior = *std::max_element(c.quantidade.begin(), c.quantidade.end());
    const int largura = (maior + 3) / 4 * 4;
    // A source narrower than the padded window keeps its rows of varying length.
    if (largura > c.entrada) return;
    std::vector<std::int32_t> pesos(std::size_t(c.saida) * largura, 0);
    for (int i = 0; i < c.saida; ++i) {
        // Near the end the window slides back to stay inside the source: with 100 samples and 8
        // taps, a start of 95 becomes 92 and the weights move 3 places right.
        const int inicio = std::min(c.inicio[i], c.entrada - largura);
        std::copy_n(&c.pesos[std::size_t(i) * c.taps_max], c.quantidade[i],
                    &pesos[std::size_t(i) * largura + (c.inicio[i] - inicio)]);
        c.inicio[i] = inicio;
        c.quantidade[i] = largura;
    }
    c.pesos = std::move(pesos);
    c.taps_max = largura;
}

} // namespace

const filtro_reamostragem filtro_lanczos3{lanczos3, 3.0};
const filtro_reamostragem filtro_bicubico{bicubico, 2.0};

std::pair<int, int> coeficientes::fonte_de(int i0, int i1) const
{
    int fim = 0;
    for (int i = i0; i < i1; ++i) fim = std::max(fim, inicio[i] + quantidade[i]);
    // Starts never decrease from one output to the next, so the first is the lowest.
    return {inicio[i0], fim};
}

coeficientes calcular_coeficientes(int entrada, int saida, const filtro_reamostragem& filtro)
{
    if (entrada <= 0 || saida <= 0) throw erro_exibicao("tamanho de imagem inválido");
    const double escala = double(entrada) / saida;
    // Shrinking stretches the filter over all the source samples an output covers: 1000 to 250
    // gives a scale of 4, a Lanczos support of 12 and 25 taps. Enlarging keeps the filter's own
    // width.
    const double alargamento = std::max(escala, 1.0);
    const double suporte = filtro.suporte * alargamento;
    coeficientes c;
    c.entrada = entrada;
    c.saida = saida;
    c.taps_max = int(std::ceil(suporte)) * 2 + 1;
    bytes_imagem(c.taps_max, saida, sizeof(std::int32_t));
    c.inicio.resize(saida);
    c.quantidade.resize(saida);
    c.pesos.assign(std::size_t(saida) * c.taps_max, 0);
    std::vector<double> pesos(c.taps_max);
    for (int i = 0; i < saida; ++i) {
        const double centro = (i + 0.5) * escala;
        const int primeiro = std::max(int(centro - suporte + 0.5), 0);
        const int fim = std::min(int(centro + suporte + 0.5), entrada);
        const int quantidade = std::min(fim - primeiro, c.taps_max);
        double total = 0;
        for (int k = 0; k < quantidade; ++k) {
            pesos[k] = filtro.funcao((primeiro + k - centro + 0.5) / alargamento);
            total += pesos[k];
        }
        // Positive and negative partial sums of 255 * weight must stay in int32.
        double positivos = 0, negativos = 0;
        std::int32_t* destino = &c.pesos[std::size_t(i) * c.taps_max];
        for (int k = 0; k < quantidade; ++k) {
            // Dividing by the total keeps flat areas at their level, even where the image edge
            // cuts the window short.
            const double peso = total != 0.0 ? pesos[k] / total : 0.0;
            destino[k] = para_ponto_fixo(peso);
            (peso > 0 ? positivos : negativos) += std::fabs(peso);
        }
        // A sum of magnitudes below 2 bounds the total by 510 * 2^22 = 2,139,095,040, just under
        // the int32 maximum of 2,147,483,647.
        if (std::max(positivos, negativos) * 255.0 >= 510.0)
            throw std::logic_error("pesos de reamostragem fora da faixa do ponto fixo");
        c.inicio[i] = primeiro;
        c.quantidade[i] = quantidade;
    }
    alinhar_janelas(c);
    return c;
}

} // namespace mirevo
