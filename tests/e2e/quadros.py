#!/usr/bin/env python3
"""A multi-frame exam in the real window: it opens on frame 1, its thumbnail
is frame 1, and Page Down and End show the frames mirevo_render draws for
--quadro 2 and the last one. Reuses the steps of ponta_a_ponta.py on a
four-frame file whose odd frames are the negative of the even ones."""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ponta_a_ponta  # noqa: E402

QUADROS = 4


class teste_quadros(ponta_a_ponta.teste):
    def preparar(self):
        self.preparar_exame_unico("--fotometrica", "RGB", "--bits", "8", "--quadros", str(QUADROS),
                                  "--elemento", "FrameTime=100")

    def canvas_do_quadro(self, quadro):
        return self.canvas_renderizado("--quadro", str(quadro))

    def page_down(self):
        self.x.ativar(self.janela)
        self.x.xdotool("key", "Next")
        self.esperar_canvas(self.canvas_do_quadro(2))

    def end(self):
        self.x.xdotool("key", "End")
        self.esperar_canvas(self.canvas_do_quadro(QUADROS))

    def home(self):
        self.x.xdotool("key", "Home")
        self.esperar_canvas(self.canvas_do_quadro(1))


PASSOS = [
    ("preparar o arquivo de vários quadros e o servidor X", teste_quadros.preparar),
    ("1. janela principal maximizada", teste_quadros.janela_maximizada),
    ("2. seletor de pasta", teste_quadros.seletor_de_pasta),
    ("3. miniatura do quadro 1", teste_quadros.miniatura),
    ("4. abre no quadro 1", teste_quadros.abrir_exame),
    ("5. Page Down mostra o quadro 2", teste_quadros.page_down),
    ("6. End mostra o último quadro", teste_quadros.end),
    ("7. Home volta ao quadro 1", teste_quadros.home),
]


if __name__ == "__main__":
    sys.exit(ponta_a_ponta.executar_passos(teste_quadros, PASSOS, "quadros_"))
