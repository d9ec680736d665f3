#pragma once
// The display window's figures as the side panel shows them: whole numbers,
// or "fora da faixa" where no number could be read.

#include <QString>

namespace mirevo::visualizador {

// "J: 487  C: 11": the width and the centre, rounded.
QString texto_janela(double largura, double centro);

// The value under the pointer: Hounsfield units rounded ("HU: 43") when
// `hu`, else the stored value as it is ("Valor: 0.5").
QString texto_valor(double valor, bool hu);

} // namespace mirevo::visualizador
