#pragma once
// The window's keyboard chords beyond Ctrl+O and Esc: zoom steps, reset,
// quit and the walk through the folder of the exam on show.

namespace visualizador {

class mirevo;

void ligar_atalhos(mirevo& janela);

} // namespace visualizador
