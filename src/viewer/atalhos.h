#pragma once
// The window's keyboard chords beyond Ctrl+O and Esc: zoom steps, reset,
// quit, the walk through the folder of the exam on show, and the picture's
// turn, mirrors and inversion.

#include <functional>

class QWidget;

namespace mirevo::visualizador {

// What the chords ask of the window.
struct acoes_atalhos {
    std::function<void(int passo)> zoom_por_passo;  // a wheel step in (> 0) or out
    std::function<void()> resetar_vista;
    std::function<void(int passo)> avancar_na_pasta;
    std::function<void(int quartos)> girar;  // quarter turns, > 0 clockwise
    std::function<void()> espelhar_h;
    std::function<void()> espelhar_v;
    std::function<void()> inverter;
};

// Binds the chords on `janela`, which Ctrl+Q closes.
void ligar_atalhos(QWidget& janela, const acoes_atalhos& acoes);

} // namespace mirevo::visualizador
