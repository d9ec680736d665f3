#include "textos_janela.h"

#include <cmath>

namespace mirevo::visualizador {

namespace {

QString fora_da_faixa() { return QStringLiteral("fora da faixa"); }

// Beyond 2^53 a double no longer holds every whole number, and a rescale
// of 1e308 gives infinity: neither is a reading.
QString inteiro(double valor)
{
    constexpr double limite = 9007199254740992.0;
    const double arredondado = std::round(valor);
    if (!std::isfinite(arredondado) || std::abs(arredondado) > limite) return fora_da_faixa();
    return QString::number(static_cast<long long>(arredondado));
}

} // namespace

QString texto_janela(double largura, double centro)
{
    return QStringLiteral("J: %1  C: %2").arg(inteiro(largura), inteiro(centro));
}

QString texto_valor(double valor, bool hu)
{
    if (hu) return QStringLiteral("HU: ") + inteiro(valor);
    const QString numero = std::isfinite(valor) ? QString::number(valor, 'g', 6) : fora_da_faixa();
    return QStringLiteral("Valor: ") + numero;
}

} // namespace mirevo::visualizador
