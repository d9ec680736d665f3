#!/usr/bin/env python3
"""The reading tools in the real window: on a calibrated CT, key I puts the
exam's text in the canvas's corners; a rectangular region drawn with the right
button shows its statistics, and the mean the window copies with Ctrl+C is the
one mirevo_render --roi computes for the same pixels. Reuses the steps of
ponta_a_ponta.py."""

import os
import re
import shutil
import subprocess
import sys
import json

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ponta_a_ponta  # noqa: E402
from ponta_a_ponta import amarelo  # noqa: E402
from sessao_x import esperar, falha  # noqa: E402

COLUNAS, LINHAS = 240, 300


def claro(r, g, b):
    return r > 200 and g > 200 and b > 200


class teste_leitura(ponta_a_ponta.teste):
    def preparar(self):
        if shutil.which("xclip") is None:
            raise falha("falta o programa xclip")
        self.preparar_exame_unico("--armazenados", "12", "--fantoma",
                                  "--elemento", "Modality=CT", "--elemento", "RescaleSlope=1",
                                  "--elemento", "RescaleIntercept=-1024",
                                  "--elemento", "PatientName=Silva^Maria",
                                  "--elemento", "PixelSpacing=0.7\\0.7")

    def texto_na_imagem(self):
        x, y, w, h = self.canvas
        antes = self.regiao_canvas()
        self.x.ativar(self.janela)
        self.x.xdotool("key", "i")
        canto = 160  # the corner boxes hold the text; the picture sits between them

        def cantos_com_texto():
            depois = self.regiao_canvas()
            for cx, cy in ((0, 0), (w - canto, 0), (0, h - 60), (w - canto, h - 60)):
                novos = sum(1 for j in range(60) for i in range(canto)
                            if claro(*depois.pixel(cx + i, cy + j)) and not claro(*antes.pixel(cx + i, cy + j)))
                if novos < 20:
                    return False
            return True
        try:
            esperar(cantos_com_texto, 30, "texto nos quatro cantos", intervalo=0.5)
        except falha:
            raise falha("a tecla I não pôs texto nos quatro cantos do canvas")

    def ponto_no_pixel(self, origem, escala, k):
        """The screen coordinate whose image coordinate lies within 0.25 of
        the pixel edge k: well away from the centres the inclusion rule
        tests, so that a rounding of the scale can't change the region."""
        for d in range(int(escala) + 2):
            for tela in (round(origem + k * escala) + d, round(origem + k * escala) - d):
                if abs((tela - origem) / escala - k) < 0.25:
                    return tela
        raise falha("nenhum ponto da tela perto da borda do pixel %d" % k)

    def roi(self):
        x, y, w, h = self.canvas
        info, imagem = self.render(self.exame, "--tela", "%dx%d" % (w, h))
        escala = info["largura"] / COLUNAS
        ox = x + w // 2 - info["largura"] // 2
        oy = y + h // 2 - info["altura"] // 2
        px0, py0, px1, py1 = 60, 80, 180, 200
        x0, x1 = self.ponto_no_pixel(ox, escala, px0), self.ponto_no_pixel(ox, escala, px1)
        y0, y1 = self.ponto_no_pixel(oy, escala, py0), self.ponto_no_pixel(oy, escala, py1)

        self.x.ativar(self.janela)
        self.x.xdotool("key", "alt+f")
        for _ in range(4):
            self.x.xdotool("key", "Down")
        self.x.mover(x0, y0)
        self.x.xdotool("mousedown", 3)
        for passo in range(1, 11):
            self.x.xdotool("mousemove", x0 + (x1 - x0) * passo // 10, y0 + (y1 - y0) * passo // 10)
        self.x.mover(x1, y1)
        self.x.xdotool("mouseup", 3)
        esperar(lambda: self.capturar().recorte(x0, y0 - 1, x1 - x0, 3).contar(amarelo) > 20, 30,
                "o contorno amarelo da região")

        self.x.xdotool("key", "ctrl+c")

        def copiado():
            texto = self.x.comando(["xclip", "-o", "-selection", "clipboard", "-t", "text/plain"])
            m = re.search(r"Média\s+(-?\d+(?:[.,]\d+)?)\s*HU", texto)
            return m and (float(m.group(1).replace(",", ".")),)
        media_janela, = esperar(copiado, 30, "a média da região na área de transferência")

        r = subprocess.run([self.args.render, self.exame, "--roi",
                            "retangulo:%d,%d,%d,%d" % (px0, py0, px1 - px0, py1 - py0)],
                           capture_output=True, timeout=60, check=True)
        media = json.loads(r.stdout)["media"]
        if abs(media - media_janela) > 0.051:
            raise falha("média da região na janela %.1f HU, mirevo_render --roi dá %.3f"
                        % (media_janela, media))


PASSOS = [
    ("preparar a TC e o servidor X", teste_leitura.preparar),
    ("1. janela principal maximizada", teste_leitura.janela_maximizada),
    ("2. seletor de pasta", teste_leitura.seletor_de_pasta),
    ("3. miniatura", teste_leitura.miniatura),
    ("4. abre a TC", teste_leitura.abrir_exame),
    ("5. tecla I: texto nos cantos", teste_leitura.texto_na_imagem),
    ("6. região retangular: média igual à de mirevo_render --roi", teste_leitura.roi),
]


if __name__ == "__main__":
    sys.exit(ponta_a_ponta.executar_passos(teste_leitura, PASSOS, "leitura_"))
