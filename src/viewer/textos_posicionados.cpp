/*
 * Turns the overlay's texts into baselines, boxes and a bar line for one viewport size, without
 * painting. It first measures what stands in the middle of the top and bottom edges, then gives
 * that width and the corners' line counts to dispor_cantos, which answers how many lines each
 * corner shows and how wide they may be. The corners, the letters and the bar are then placed in
 * turn, all through por.
 */
#include "textos_posicionados.h"

#include "disposicao_cantos.h"

#include <QFontMetricsF>

#include <algorithm>
#include <array>
#include <string>

namespace mirevo::visualizador {

namespace {

constexpr double margem = margem_sobreposicao;

QString qt(const std::string& s) { return QString::fromStdString(s); }

} // namespace

sobreposicao_posta posicionar_textos(const ::mirevo::texto_na_imagem& texto, QSizeF visor, const QFont& fonte)
{
    const QFontMetricsF medidas(fonte);
    // A QRectF's right and bottom are the full width and height, not one less as in a QRect; the
    // margins below count on that.
    const QRectF area(QPointF(0, 0), visor);
    const double altura = medidas.lineSpacing();
    sobreposicao_posta saida;
    const auto por = [&](const QString& linha, QPointF base) {
        saida.textos.push_back(
            {linha, base, QRectF(base.x(), base.y() - medidas.ascent(), medidas.horizontalAdvance(linha), altura)});
    };
    const auto centrado = [&](QPointF centro, const QString& linha) {
        // Puts the middle of the text's height on the centre: with ascent 12, descent 4 and centre
        // 100 the baseline is 104 and the text spans 92 to 108.
        por(linha, {centro.x() - medidas.horizontalAdvance(linha) / 2,
                    centro.y() + (medidas.ascent() - medidas.descent()) / 2});
    };

    // What sits at the middle of the top and bottom edges.
    double largura_centro = 0;
    QString rotulo_barra;
    if (const auto& letras = texto.orientacao)
        largura_centro = std::max(medidas.horizontalAdvance(qt(letras->topo)), medidas.horizontalAdvance(qt(letras->baixo)));
    if (const auto& barra = texto.barra) {
        rotulo_barra = qt(::mirevo::rotulo_barra(*barra));
        // The widest of letters, bar and label counts: 10, 200 and 40 reserve 200.
        largura_centro = std::max({largura_centro, barra->pixels, medidas.horizontalAdvance(rotulo_barra)});
    }

    // This order must match the core's corner indexes, because c also indexes linhas and
    // linhas_visiveis and is compared with superior_direito and the others.
    const std::array<const std::vector<std::string>*, 4> cantos{&texto.superior_esquerdo, &texto.superior_direito,
                                                               &texto.inferior_esquerdo, &texto.inferior_direito};
    ::mirevo::espaco_texto espaco;
    espaco.largura = visor.width();
    espaco.altura = visor.height();
    espaco.margem = margem;
    espaco.altura_linha = altura;
    espaco.largura_centro = largura_centro;
    espaco.letras_laterais = texto.orientacao.has_value();
    for (std::size_t c = 0; c < cantos.size(); ++c) espaco.linhas[c] = cantos[c]->size();
    const ::mirevo::disposicao_cantos d = ::mirevo::dispor_cantos(espaco);

    for (std::size_t c = 0; c < cantos.size(); ++c) {
        const std::size_t n = d.linhas_visiveis[c];
        const bool direita = c == ::mirevo::superior_direito || c == ::mirevo::inferior_direito;
        const bool embaixo = c == ::mirevo::inferior_esquerdo || c == ::mirevo::inferior_direito;
        // Bottom corners start high enough for the last line to end at the margin: in a height of
        // 600 with margin 8, descent 3 and 3 lines of 16, the baselines are 557, 573 and 589, and
        // 589 + 3 is 600 - 8.
        double y = embaixo ? area.bottom() - margem - medidas.descent() - altura * double(n) + altura
                           : area.top() + margem + medidas.ascent();
        for (std::size_t i = 0; i < n; ++i) {
            // Cut before measuring: the right corners align by the width of the text as shown.
            const QString linha = medidas.elidedText(qt((*cantos[c])[i]), Qt::ElideRight, d.largura_canto);
            const double x = direita ? area.right() - margem - medidas.horizontalAdvance(linha) : area.left() + margem;
            por(linha, {x, y});
            y += altura;
        }
    }

    const double meio_linha = medidas.height() / 2;
    if (const auto& letras = texto.orientacao) {
        const QPointF meio = area.center();
        const QString esquerda = qt(letras->esquerda), direita = qt(letras->direita);
        centrado({area.left() + margem + medidas.horizontalAdvance(esquerda) / 2, meio.y()}, esquerda);
        centrado({area.right() - margem - medidas.horizontalAdvance(direita) / 2, meio.y()}, direita);
        centrado({meio.x(), area.top() + margem + meio_linha}, qt(letras->topo));
        centrado({meio.x(), area.bottom() - margem - meio_linha}, qt(letras->baixo));
    }
    if (const auto& barra = texto.barra) {
        // Above the bottom letter, its label above it.
        const double y = area.bottom() - margem - 2 * meio_linha - 10;
        const double meio = area.center().x();
        saida.barra = barra_posta{QLineF(meio - barra->pixels / 2, y, meio + barra->pixels / 2, y)};
        // With height 600, margin 8 and text height 16, the bar lies at 566, 10 above the letter's
        // top at 576, and the label spans 541 to 557, clear of the bar's raised ends. The letter's
        // room is kept even without letters.
        centrado({meio, y - 9 - meio_linha}, rotulo_barra);
    }
    return saida;
}

} // namespace mirevo::visualizador
