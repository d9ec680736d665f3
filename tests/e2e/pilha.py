#!/usr/bin/env python3
"""A stack from an exam CD in the real window: the third image of a CD
series opened from the browser's tree, then Page Down twice shows what
mirevo_render draws for the fifth image of that stack (--pilha-indice 4),
and End the last. The CD (a DICOMDIR written by DCMTK) holds two series
whose files and records are shuffled."""

import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ponta_a_ponta import NAVEGADOR, executar_passos, teste  # noqa: E402
from sessao_x import esperar  # noqa: E402

FATIAS = 8


class teste_pilha(teste):
    def preparar_cd(self):
        self.preparar()
        self.cd = os.path.join(self.tmp, "CD")
        gerado = subprocess.run([self.args.gerar_cd, self.cd, "--pilhas", str(FATIAS)], check=True, timeout=120,
                                capture_output=True, text=True)
        self.serie = gerado.stdout.splitlines()[0].split()
        self.exame = os.path.join(self.cd, self.serie[2])

    def canvas_da_imagem(self, indice):
        return self.canvas_renderizado("--pilha-indice", str(indice), "--pasta-cd", self.cd)

    def terceira_imagem_do_cd(self):
        navegador = self.abrir_pasta(self.cd)
        esperar(lambda: len(self.entradas_lista(navegador)) >= 4, 30, "a árvore do CD", intervalo=0.5)
        self.x.ativar(navegador)
        # The first series (number 2) starts open, its images by Instance
        # Number, which is also their stack order: the third is the third row.
        self.x.xdotool("key", "--delay", "300", "Down", "Down", "Down")
        self.x.xdotool("key", "Return")
        self.x.esperar_sumir(NAVEGADOR)
        self.esperar_canvas(self.canvas_esperado("1"))

    def page_down_duas_vezes(self):
        self.x.ativar(self.janela)
        self.x.xdotool("key", "--delay", "200", "Next", "Next")
        self.esperar_canvas(self.canvas_da_imagem(4))

    def end(self):
        self.x.xdotool("key", "End")
        self.esperar_canvas(self.canvas_da_imagem(FATIAS - 1))


PASSOS = [
    ("preparar o CD e o servidor X", teste_pilha.preparar_cd),
    ("1. janela principal maximizada", teste_pilha.janela_maximizada),
    ("2. abre a terceira imagem de uma série do CD", teste_pilha.terceira_imagem_do_cd),
    ("3. Page Down duas vezes mostra a quinta imagem da pilha", teste_pilha.page_down_duas_vezes),
    ("4. End mostra a última", teste_pilha.end),
]


if __name__ == "__main__":
    sys.exit(executar_passos(teste_pilha, PASSOS, "pilha_", ["--gerar-cd"]))
