#!/usr/bin/env python3
"""Display windows in the real window: a CT opens on the default picture;
Alt+E and the arrow keys pick the file's window, then the brain preset, and
the canvas shows what mirevo_render draws with --janela; Ctrl+0 brings the
default picture back. Reuses the steps of ponta_a_ponta.py."""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ponta_a_ponta  # noqa: E402


class teste_exibicao(ponta_a_ponta.teste):
    def preparar(self):
        self.preparar_exame_unico("--armazenados", "12", "--fantoma",
                                  "--elemento", "Modality=CT", "--elemento", "RescaleSlope=1",
                                  "--elemento", "RescaleIntercept=-1024",
                                  "--elemento", "WindowCenter=300", "--elemento", "WindowWidth=2000")

    def janela_do_arquivo(self):
        self.x.ativar(self.janela)
        self.x.xdotool("key", "alt+e")
        self.x.xdotool("key", "Down")
        self.esperar_canvas(self.canvas_renderizado("--janela", "arquivo"))

    def predefinicao(self):
        self.x.xdotool("key", "Down")
        self.esperar_canvas(self.canvas_renderizado("--janela", "cerebro"))

    def volta_ao_padrao(self):
        self.x.xdotool("key", "ctrl+0")
        self.esperar_canvas(self.canvas_renderizado())


PASSOS = [
    ("preparar a TC e o servidor X", teste_exibicao.preparar),
    ("1. janela principal maximizada", teste_exibicao.janela_maximizada),
    ("2. seletor de pasta", teste_exibicao.seletor_de_pasta),
    ("3. miniatura", teste_exibicao.miniatura),
    ("4. abre na imagem padrão", teste_exibicao.abrir_exame),
    ("5. Alt+E e seta: a janela do arquivo", teste_exibicao.janela_do_arquivo),
    ("6. seta: a predefinição Cérebro", teste_exibicao.predefinicao),
    ("7. Ctrl+0 volta à imagem padrão", teste_exibicao.volta_ao_padrao),
]


if __name__ == "__main__":
    sys.exit(ponta_a_ponta.executar_passos(teste_exibicao, PASSOS, "exibicao_"))
