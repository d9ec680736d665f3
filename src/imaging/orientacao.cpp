/*
 * Derives the patient letters for the edges of the shown picture. orientacao_do_exame reads the
 * row and column directions and rejects unusable ones; orientacao_exibida asks the transform which
 * image steps lie to the right and down on screen, combines them with those directions, and
 * letras_direcao turns each result into letters.
 */
#include "orientacao.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace mirevo {

namespace {

using direcao = std::array<double, 3>;

direcao combinar(double a, const direcao& u, double b, const direcao& v)
{
    return {a * u[0] + b * v[0], a * u[1] + b * v[1], a * u[2] + b * v[2]};
}

std::string letras(const direcao& d) { return letras_direcao(d[0], d[1], d[2]); }

std::string letras_opostas(const direcao& d) { return letras_direcao(-d[0], -d[1], -d[2]); }

} // namespace

std::string letras_direcao(double x, double y, double z)
{
    const double norma = std::sqrt(x * x + y * y + z * z);
    // Stops a division by zero, and also covers components so large that their squares overflow to
    // infinity.
    if (!std::isfinite(norma) || norma == 0) return {};
    struct componente {
        double valor;
        char positiva, negativa;
    };
    std::array<componente, 3> c{{{x / norma, 'L', 'R'}, {y / norma, 'P', 'A'}, {z / norma, 'H', 'F'}}};
    // Stable, so components of equal size keep the order x, y, z: (1, 1, 0) always gives "LP".
    std::stable_sort(c.begin(), c.end(),
                     [](const componente& a, const componente& b) { return std::abs(a.valor) > std::abs(b.valor); });
    std::string saida;
    for (const componente& k : c)
        if (std::abs(k.valor) >= limiar_obliquidade) saida += k.valor > 0 ? k.positiva : k.negativa;
    return saida;
}

bool orientacao_utilizavel(const eixos_imagem& e)
{
    const auto escalar = [](const direcao& a, const direcao& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const auto unitaria = [&](const direcao& d) {
        // With a tolerance of 0.01, lengths from about 0.99 to 1.01 pass.
        return std::abs(std::sqrt(escalar(d, d)) - 1) <= tolerancia_orientacao;
    };
    // A NaN or an infinity fails every comparison below, so no separate test.
    return unitaria(e.linha) && unitaria(e.coluna) && std::abs(escalar(e.linha, e.coluna)) <= tolerancia_orientacao;
}

std::optional<eixos_imagem> orientacao_do_exame(const conjunto_exame& ds)
{
    const std::vector<double> v = ds.numeros("ImageOrientationPatient");
    if (v.size() != 6) return std::nullopt;
    const eixos_imagem e{{v[0], v[1], v[2]}, {v[3], v[4], v[5]}};
    if (!orientacao_utilizavel(e)) return std::nullopt;
    return e;
}

std::optional<letras_orientacao> orientacao_exibida(const conjunto_exame& ds, const transformacao& t)
{
    const std::optional<eixos_imagem> eixos = orientacao_do_exame(ds);
    if (!eixos) return std::nullopt;
    const direcao& linha = eixos->linha;
    const direcao& coluna = eixos->coluna;
    // The shown picture's right and down, as steps on the image; the
    // transform is linear apart from its offset, so a unit square will do.
    const auto origem = t.para_imagem(0, 0, 1, 1), direita = t.para_imagem(1, 0, 1, 1),
               baixo = t.para_imagem(0, 1, 1, 1);
    // The first of each pair counts steps along a row, the second down a column. With a row
    // direction of (1, 0, 0), a plain view steps (1, 0) and shows L on the right; a mirrored one
    // steps (-1, 0) and shows R.
    const direcao para_direita = combinar(direita.first - origem.first, linha, direita.second - origem.second, coluna);
    const direcao para_baixo = combinar(baixo.first - origem.first, linha, baixo.second - origem.second, coluna);
    // The left and top edges face exactly away from right and down, so negating those directions
    // is enough.
    return letras_orientacao{letras_opostas(para_direita), letras(para_direita), letras_opostas(para_baixo),
                             letras(para_baixo)};
}

} // namespace mirevo
