#!/usr/bin/env python3
"""An exam CD copied to disk opened with the keyboard, and the picture
following the window: the real viewer in a private X server, driven with
xdotool and judged by screenshots against mirevo_render."""

import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ponta_a_ponta import NAVEGADOR, executar_passos, teste  # noqa: E402
from sessao_x import esperar, falha  # noqa: E402

TEMPO_TOTAL = 540


class teste_interacao(teste):
    def preparar_cd(self):
        self.preparar()
        self.cd = os.path.join(self.tmp, "CD")
        gerado = subprocess.run([self.args.gerar_cd, self.cd], check=True, timeout=60, capture_output=True,
                                text=True)
        # Recorded second, it is the third image (by instance number) of the
        # second series the tree shows; each image has a size of its own.
        self.exame = os.path.join(self.cd, gerado.stdout.splitlines()[1])

    def cd_pelo_teclado(self):
        navegador = self.abrir_pasta(self.cd)
        # Two patients, three studies, five series, the first one open: 13
        # rows, close enough for two text bands to merge now and then.
        esperar(lambda: len(self.entradas_lista(navegador)) >= 11, 30, "a árvore do CD", intervalo=0.5)
        self.x.ativar(navegador)
        cx, cy, w, h = self.cliente(navegador)
        antes = self.capturar().recorte(cx + 320, cy, w - 320, h)
        self.x.xdotool("key", "Down")
        esperar(lambda: self.capturar().recorte(cx + 320, cy, w - 320, h).dados != antes.dados, 30,
                "a miniatura da primeira imagem")
        # The second series' images follow the first's two.
        self.x.xdotool("key", "--delay", "150", "Down", "Down", "Down", "Down")
        self.x.xdotool("key", "Return")
        self.x.esperar_sumir(NAVEGADOR)
        self.esperar_canvas(self.canvas_esperado("1"))

    def _margens(self):
        cx, cy, w, h = self.x.geometria(self.janela)[0]
        x, y, lw, lh = self.canvas
        return x - cx, y - cy, cx + w - (x + lw), cy + h - (y + lh)

    def _canvas_da_janela(self):
        cx, cy, w, h = self.x.geometria(self.janela)[0]
        esquerda, topo, direita, baixo = self.margens
        return (cx + esquerda, cy + topo, w - esquerda - direita, h - topo - baixo)

    def _alternar_maximizado(self):
        # Openbox maximises and restores on a double click on the title bar.
        (cx, cy, w, _), extensoes = self.x.geometria(self.janela)
        self.x.mover(cx + w // 2, cy - extensoes[2] // 2)
        self.x.xdotool("click", "--repeat", "2", "--delay", "80", "1")

    def _refeito(self, descricao):
        esperar(lambda: self._canvas_da_janela() != self.canvas, 30, descricao)
        self.canvas = self._canvas_da_janela()
        self.esperar_canvas(self.canvas_esperado("1"))

    def redimensionar(self):
        self.margens = self._margens()
        self.maximizado = self.canvas
        self._alternar_maximizado()
        esperar(lambda: "_NET_WM_STATE_MAXIMIZED_HORZ" not in self.x.estado(self.janela), 30,
                "a janela restaurada")
        self._refeito("o canvas da janela restaurada")
        self.x.xdotool("windowsize", self.janela, 1000, 640)
        self._refeito("o canvas em 1000x640")

    def remaximizar(self):
        self._alternar_maximizado()
        esperar(lambda: "_NET_WM_STATE_MAXIMIZED_HORZ" in self.x.estado(self.janela), 30,
                "a janela maximizada de novo")
        self._refeito("o canvas maximizado de novo")
        if self.canvas != self.maximizado:
            raise falha("canvas %s maximizado de novo; antes %s" % (self.canvas, self.maximizado))


PASSOS = [
    ("preparar fixtures, CD e servidor X", teste_interacao.preparar_cd),
    ("1. janela principal maximizada", teste_interacao.janela_maximizada),
    ("2. CD com DICOMDIR: terceira imagem da segunda série aberta pelo teclado", teste_interacao.cd_pelo_teclado),
    ("3. janela restaurada e redimensionada: imagem reajustada", teste_interacao.redimensionar),
    ("4. maximizada de novo: imagem reajustada", teste_interacao.remaximizar),
]


if __name__ == "__main__":
    sys.exit(executar_passos(teste_interacao, PASSOS, "interacao_", ["--gerar-cd"], TEMPO_TOTAL))
