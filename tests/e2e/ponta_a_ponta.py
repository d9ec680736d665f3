#!/usr/bin/env python3
"""Runs the built viewer in a private X server and uses it the way a person
does, with keys, clicks and the wheel, judging only by what reaches the
screen. Each step names itself when it breaks; the last screenshot is left
in the working folder as e2e_falha.png."""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The helper modules sit beside this script; no bytecode in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from imagem_rgb import captura, diferenca_media, imagem_rgb  # noqa: E402
from sessao_x import ALTURA_TELA, LARGURA_TELA, esperar, falha, sessao_x  # noqa: E402

TITULO = "Mirevo - Versão 1.00"
SELETOR = "Localizar a pasta"
NAVEGADOR = "Selecionar Exame"
LADO_MINIATURA = 250
TOLERANCIA_MEDIA = 2.0
FERRAMENTAS = ("Xvfb", "openbox", "xdotool", "import", "convert", "xprop", "xwininfo")
TEMPO_TOTAL = 540  # seconds; ctest's own limit is a little longer


def amarelo(r, g, b):
    return r > 180 and g > 180 and b < 110


def preto_puro(r, g, b):
    return r == 0 and g == 0 and b == 0


class teste:
    def __init__(self, argumentos, temporaria):
        self.args = argumentos
        self.tmp = temporaria
        self.x = None
        self.ultima = None
        self.janela = None
        self.canvas = None          # (x, y, largura, altura) on the screen
        self.caixa_zoom_1 = None

    # --- helpers ---------------------------------------------------------

    def capturar(self):
        self.ultima = captura(self.x.display)
        return self.ultima

    def regiao_canvas(self):
        return self.capturar().recorte(*self.canvas)

    def render(self, arquivo, *opcoes):
        saida = os.path.join(self.tmp, "render_%d.png" % time.monotonic_ns())
        resultado = subprocess.run([self.args.render, arquivo, *opcoes, "--saida", saida],
                                   capture_output=True, timeout=120)
        if resultado.returncode != 0:
            raise falha("mirevo_render falhou: " + resultado.stderr.decode(errors="replace"))
        return json.loads(resultado.stdout), imagem_rgb.de_arquivo(saida)

    def canvas_esperado(self, zoom):
        return self.canvas_renderizado("--zoom", zoom)

    def canvas_renderizado(self, *opcoes):
        """What the canvas should show: mirevo_render's picture of the exam
        with `opcoes`, centred on a black canvas of the canvas's size."""
        w, h = self.canvas[2], self.canvas[3]
        info, imagem = self.render(self.exame, "--tela", "%dx%d" % (w, h), *opcoes)
        if (imagem.largura, imagem.altura) != (info["largura"], info["altura"]):
            raise falha("mirevo_render gravou um PNG de tamanho diferente do que anunciou")
        # The image is centred on the canvas point (w div 2, h div 2).
        return imagem_rgb.preta(w, h).colada(imagem, w // 2 - imagem.largura // 2,
                                             h // 2 - imagem.altura // 2)

    def preparar_exame_unico(self, *opcoes_gerar):
        """A folder holding one 300 x 240 exam made with `opcoes_gerar`, as
        A.DCM and two copies, and the X server."""
        faltando = [p for p in FERRAMENTAS if shutil.which(p) is None]
        if faltando:
            raise falha("faltam programas: " + ", ".join(faltando))
        self.exames = os.path.join(self.tmp, "exames")
        os.makedirs(self.exames)
        self.exame = os.path.join(self.exames, "A.DCM")
        subprocess.run([self.args.gerar, self.exame, "--linhas", "300", "--colunas", "240", *opcoes_gerar],
                       check=True, timeout=60)
        for nome in ("b.dcm", "c.dcm"):
            shutil.copyfile(self.exame, os.path.join(self.exames, nome))
        self.x.iniciar_servidor()

    def esperar_canvas(self, esperado, segundos=90):
        """Waits until the canvas shows `esperado`; returns what it shows."""
        ultima = [None, None]

        def igual():
            visto = self.regiao_canvas()
            ultima[0], ultima[1] = visto, diferenca_media(visto, esperado)
            return ultima[1] < TOLERANCIA_MEDIA
        try:
            esperar(igual, segundos, "a imagem esperada no canvas", intervalo=0.5)
        except falha:
            raise falha("o canvas difere da imagem esperada: diferença média %.2f "
                        "(limite %.1f); caixa vista %s, esperada %s"
                        % (ultima[1], TOLERANCIA_MEDIA, ultima[0].caixa_nao_preta(),
                           esperado.caixa_nao_preta()))
        caixa_vista, caixa_esperada = ultima[0].caixa_nao_preta(), esperado.caixa_nao_preta()
        if caixa_vista is None or any(abs(a - b) > 1 for a, b in zip(caixa_vista, caixa_esperada)):
            raise falha("caixa da imagem no canvas %s, esperada %s" % (caixa_vista, caixa_esperada))
        return ultima[0]

    def procurar_canvas(self):
        """The black rectangle right of the side panel, found from the middle
        row outwards, or None while the window is still being laid out."""
        tela = self.capturar()
        meio = ALTURA_TELA // 2
        melhor, inicio = (0, 0), None
        for x in range(LARGURA_TELA + 1):
            if x < LARGURA_TELA and preto_puro(*tela.pixel(x, meio)):
                inicio = x if inicio is None else inicio
            elif inicio is not None:
                melhor = max(melhor, (x - inicio, inicio))
                inicio = None
        largura, x0 = melhor
        if largura < 400:
            return None
        coluna = x0 + largura // 2
        y0 = meio
        while y0 > 0 and preto_puro(*tela.pixel(coluna, y0 - 1)):
            y0 -= 1
        y1 = meio
        while y1 < ALTURA_TELA - 1 and preto_puro(*tela.pixel(coluna, y1 + 1)):
            y1 += 1
        retangulo = (x0, y0, largura, y1 - y0 + 1)
        # Until the maximised layout arrives the canvas ends short of the screen.
        if x0 + largura < LARGURA_TELA - 40 or y1 < ALTURA_TELA - 40:
            return None
        if not tela.recorte(*retangulo).dados.count(0) == largura * retangulo[3] * 3:
            return None
        return retangulo

    def abrir_pasta(self, pasta):
        """Ctrl+O on the main window, then the folder typed into the chooser."""
        self.x.ativar(self.janela)
        self.x.xdotool("key", "ctrl+o")
        seletor = self.x.esperar_janela(SELETOR)
        # Keys typed before the chooser takes the focus are lost; the path is
        # typed again while the chooser stays open without a browser.
        for _ in range(3):
            if not self.x.janelas(SELETOR):
                break
            self.x.ativar(seletor)
            self.x.xdotool("key", "ctrl+a")
            self.x.xdotool("type", "--delay", "20", pasta)
            self.x.xdotool("key", "Return")
            try:
                return self.x.esperar_janela(NAVEGADOR, 20)
            except falha:
                pass
        return self.x.esperar_janela(NAVEGADOR, 60)

    def cliente(self, navegador):
        return self.x.geometria(navegador)[0]

    def entradas_lista(self, navegador):
        """Screen y of each entry in the browser's list (text bands below the
        folder label)."""
        cx, cy, _, h = self.cliente(navegador)
        coluna = self.capturar().recorte(cx, cy, 320, h)
        faixas, inicio, vazias = [], None, 0
        for y in range(coluna.altura):
            linha = coluna.linha(y)
            claro = any(linha[k] > 160 and linha[k + 1] > 160 and linha[k + 2] > 160
                        for k in range(30, len(linha) - 30, 3))
            if claro:
                inicio = y if inicio is None else inicio
                vazias = 0
            elif inicio is not None:
                vazias += 1
                if vazias > 3:
                    faixas.append((inicio + y - vazias) // 2)
                    inicio, vazias = None, 0
        return [cy + f for f in faixas[1:]]

    def esperar_entradas(self, navegador, quantas):
        vistas = [[]]

        def completas():
            vistas[0] = self.entradas_lista(navegador)
            return len(vistas[0]) == quantas
        try:
            esperar(completas, 30, "a lista de arquivos", intervalo=0.5)
        except falha:
            raise falha("a lista mostra %d entradas; esperadas %d" % (len(vistas[0]), quantas))
        return vistas[0]

    def clicar_abrir_exame(self, navegador):
        # The blue button in the bottom strip of the right column, under the
        # thumbnail (which may hold blue of its own).
        cx, cy, w, h = self.cliente(navegador)
        topo = cy + h - 100
        baixo = self.capturar().recorte(cx + 320, topo, w - 320, 100)
        botao = baixo.caixa_canais(lambda r, g, b: b > 120 and b > r + 60)
        if botao is None:
            raise falha('botão "Abrir este Exame" não encontrado')
        self.x.clicar(cx + 320 + botao[0] + botao[2] // 2, topo + botao[1] + botao[3] // 2)

    # --- steps -----------------------------------------------------------

    def preparar(self):
        faltando = [p for p in FERRAMENTAS if shutil.which(p) is None]
        if faltando:
            raise falha("faltam programas: " + ", ".join(faltando))
        self.exames = os.path.join(self.tmp, "exames")
        self.defeituosos = os.path.join(self.tmp, "defeituosos")
        os.makedirs(self.exames)
        os.makedirs(self.defeituosos)
        self.exame = os.path.join(self.exames, "A.DCM")
        # RGB with a different ramp per channel: a swapped channel shows.
        gerar = [self.args.gerar, self.exame, "--linhas", "300", "--colunas", "240",
                 "--fotometrica", "RGB", "--bits", "8", "--elemento", "PixelSpacing=0.5\\0.5"]
        subprocess.run(gerar, check=True, timeout=60)
        for nome in ("b.Dcm", "c.dcm", "c.dcm.bak"):
            shutil.copyfile(self.exame, os.path.join(self.exames, nome))
        with open(os.path.join(self.exames, "readme.txt"), "w") as f:
            f.write("não é um exame\n")
        subprocess.run([self.args.gerar, os.path.join(self.defeituosos, "sem_pixels.dcm"),
                        "--sem-pixels"], check=True, timeout=60)
        self.x.iniciar_servidor()

    def janela_maximizada(self):
        self.x.iniciar_programa([self.args.mirevo])
        self.janela = self.x.esperar_janela(TITULO)
        esperar(lambda: all(s in self.x.estado(self.janela)
                            for s in ("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ")),
                60, "a janela maximizada")
        anterior = [None]

        def estavel():
            atual = self.procurar_canvas()
            pronto = atual is not None and atual == anterior[0]
            anterior[0] = atual
            return pronto
        esperar(estavel, 60, "o canvas preto e estável", intervalo=0.5)
        self.canvas = anterior[0]
        # The open button's folder is drawn by the colour emoji font; without
        # it the button shows an empty box or nothing.
        cx, cy, _, _ = self.x.geometria(self.janela)[0]
        barra = self.capturar().recorte(cx, cy, 150, 100)
        if barra.contar(lambda r, g, b: r > 200 and 110 < g < 230 and b < 110) < 20:
            raise falha("o botão de abrir não mostra o emoji colorido da pasta")

    def seletor_de_pasta(self):
        self.navegador = self.abrir_pasta(self.exames)

    def navegador_centralizado(self):
        esperado = (LARGURA_TELA // 2 - 400, ALTURA_TELA // 2 - 250, 800, 500)
        visto = [(-1, -1, -1, -1)]

        def no_lugar():
            cliente, extensoes = self.x.geometria(self.navegador)
            if extensoes is None:
                return False
            visto[0] = (cliente[0] - extensoes[0], cliente[1] - extensoes[2], cliente[2], cliente[3])
            return visto[0] == esperado
        try:
            esperar(no_lugar, 30, "a geometria do navegador")
        except falha:
            raise falha("moldura em (%d, %d), cliente %dx%d; esperado (%d, %d), 800x500"
                        % (visto[0] + esperado[:2]))

    def miniatura(self):
        entradas = self.esperar_entradas(self.navegador, 3)
        cx, cy, w, h = self.cliente(self.navegador)
        direita = self.capturar().recorte(cx + 320, cy, w - 320, h)
        caixa = direita.caixa_canais(preto_puro)
        if caixa is None or caixa[2:] != (LADO_MINIATURA, LADO_MINIATURA):
            raise falha("área preta da miniatura: %s; esperada de %dx%d"
                        % (caixa, LADO_MINIATURA, LADO_MINIATURA))
        lugar = (cx + 320 + caixa[0], cy + caixa[1], LADO_MINIATURA, LADO_MINIATURA)
        miniatura = os.path.join(self.tmp, "miniatura.png")
        subprocess.run([self.args.render, self.exame, "--preview", miniatura],
                       check=True, capture_output=True, timeout=120)
        esperada = imagem_rgb.de_arquivo(miniatura)
        self.x.clicar(cx + 60, entradas[0])
        diferenca = [None]

        def mostrada():
            vista = self.capturar().recorte(*lugar)
            diferenca[0] = diferenca_media(vista, esperada)
            return not vista.uniforme() and diferenca[0] < TOLERANCIA_MEDIA
        try:
            esperar(mostrada, 60, "a miniatura", intervalo=0.5)
        except falha:
            raise falha("a miniatura difere da de mirevo_render --preview: diferença média %.2f"
                        % diferenca[0])

    def abrir_exame(self):
        self.clicar_abrir_exame(self.navegador)
        self.x.esperar_sumir(NAVEGADOR)
        visto = self.esperar_canvas(self.canvas_esperado("1"))
        self.caixa_zoom_1 = visto.caixa_nao_preta()

    def roda(self):
        x, y, w, h = self.canvas
        self.x.mover(x + w // 2, y + h // 2)
        for _ in range(2):
            self.x.xdotool("click", 4)
            time.sleep(0.1)
        visto = self.esperar_canvas(self.canvas_esperado("1.4"))
        caixa = visto.caixa_nao_preta()
        conferidos = 0
        for eixo, tamanho in ((0, w), (1, h)):
            if caixa[eixo] > 0 and caixa[eixo] + caixa[eixo + 2] < tamanho:
                razao = caixa[eixo + 2] / self.caixa_zoom_1[eixo + 2]
                if abs(razao - 1.4) > 0.01:
                    raise falha("a imagem cresceu %.3f vezes no eixo %s; esperado 1.4"
                                % (razao, "xy"[eixo]))
                conferidos += 1
        if conferidos == 0:
            raise falha("a imagem ampliada cobre o canvas inteiro; nenhum eixo para medir")

    def regua(self):
        x, y, w, h = self.canvas
        y0 = y + h // 2 - 150
        x0, x1 = x + w // 2 - 150, x + w // 2 + 150
        antes = self.capturar()
        self.x.mover(x0, y0)
        self.x.xdotool("mousedown", 3)
        for passo in range(1, 11):
            self.x.xdotool("mousemove", x0 + (x1 - x0) * passo // 10, y0)
            time.sleep(0.05)
        self.x.mover(x1, y0)
        self.x.xdotool("mouseup", 3)

        def novos(depois, rx, ry, rw, rh):
            a, d = antes.recorte(rx, ry, rw, rh), depois.recorte(rx, ry, rw, rh)
            marcas = [amarelo(*d.pixel(i, j)) and not amarelo(*a.pixel(i, j))
                      for j in range(rh) for i in range(rw)]
            return [(i, j) for j in range(rh) for i in range(rw) if marcas[j * rw + i]]

        def desenhada():
            depois = self.capturar()
            linha = novos(depois, x0 + 4, y0 - 1, x1 - x0 - 8, 3)
            rotulo = novos(depois, x1 - 80, y0 + 4, 160, 26)
            return (linha, rotulo) if linha and rotulo else None
        try:
            linha, rotulo = esperar(desenhada, 30, "a linha e o rótulo amarelos", intervalo=0.5)
        except falha:
            raise falha("linha amarela tracejada ou rótulo amarelo ausente após arrastar com o botão direito")
        colunas = sorted({i for i, _ in linha})
        trechos = 1 + sum(1 for a, b in zip(colunas, colunas[1:]) if b - a > 1)
        cobertura = len(colunas) / (x1 - x0 - 8)
        if trechos < 5 or not 0.2 < cobertura < 0.85:
            raise falha("a linha amarela não é tracejada: %d trechos cobrindo %.0f%%"
                        % (trechos, 100 * cobertura))
        xs, ys = [i for i, _ in rotulo], [j for _, j in rotulo]
        largura, centro_x = max(xs) - min(xs) + 1, (max(xs) + min(xs)) / 2 - 80
        centro_y = y0 + 4 + (max(ys) + min(ys)) / 2
        if not 30 <= largura <= 150 or abs(centro_x) > 6 or abs(centro_y - (y0 + 15)) > 6:
            raise falha("rótulo amarelo de %d px centrado em (%+.0f, %+.0f) do fim da linha; "
                        "esperado centrado 15 px abaixo" % (largura, centro_x, centro_y - y0))

    def arquivo_defeituoso(self):
        antes = self.regiao_canvas()
        navegador = self.abrir_pasta(self.defeituosos)
        entradas = self.esperar_entradas(navegador, 1)
        cx, _, _, _ = self.cliente(navegador)
        self.x.clicar(cx + 60, entradas[0])
        self.clicar_abrir_exame(navegador)
        erro = self.x.esperar_janela("Erro")
        self.x.ativar(erro)
        self.x.xdotool("key", "Return")
        self.x.esperar_sumir("Erro")
        self.x.esperar_sumir(NAVEGADOR)
        depois = self.regiao_canvas()
        diferenca = diferenca_media(antes, depois)
        if diferenca > 0.5:
            raise falha("o canvas mudou após a falha de carga (diferença média %.2f)" % diferenca)


PASSOS = [
    ("preparar fixtures e servidor X", teste.preparar),
    ("1. janela principal maximizada", teste.janela_maximizada),
    ("2. seletor de pasta em português", teste.seletor_de_pasta),
    ("3. navegador centralizado em 800x500", teste.navegador_centralizado),
    ("4. miniatura ao clicar numa entrada", teste.miniatura),
    ('5. "Abrir este Exame" mostra a imagem', teste.abrir_exame),
    ("6. duas voltas da roda ampliam 1.4 vez", teste.roda),
    ("7. régua com o botão direito", teste.regua),
    ("8. arquivo sem pixels mostra Erro e mantém a imagem", teste.arquivo_defeituoso),
]


def armar_limite(segundos):
    """Ends the run with a failure once `segundos` have passed, and at once on SIGTERM."""
    def esgotado(*_):
        raise falha("tempo total de %d s esgotado" % segundos)
    signal.signal(signal.SIGALRM, esgotado)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("interrompido"))
    signal.alarm(segundos)


def executar_passos(classe, passos, nome, extras=(), tempo_total=TEMPO_TOTAL):
    """Runs the steps of one end-to-end test, in order, in an X session of its
    own; the first failure ends the run, its last screenshot saved as
    e2e_<nome>falha.png in the current folder. Returns the exit code."""
    analisador = argparse.ArgumentParser()
    for opcao in ("--mirevo", "--render", "--gerar") + tuple(extras):
        analisador.add_argument(opcao, required=True)
    argumentos = analisador.parse_args()
    armar_limite(tempo_total)

    registro = os.getcwd()
    falha_png = os.path.join(registro, "e2e_%sfalha.png" % nome)
    if os.path.exists(falha_png):
        os.remove(falha_png)
    inicio = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="mirevo_e2e_%s" % nome) as tmp:
        t = classe(argumentos, tmp)
        with sessao_x(tmp, registro) as x:
            t.x = x
            for descricao, passo in passos:
                try:
                    passo(t)
                except (falha, subprocess.SubprocessError, OSError, ValueError) as e:
                    # The clean-up that follows must not be cut short.
                    signal.alarm(0)
                    print("FALHOU no passo %s: %s" % (descricao, e), file=sys.stderr)
                    if t.ultima is not None:
                        t.ultima.salvar(falha_png)
                        print("última captura: " + falha_png, file=sys.stderr)
                    return 1
                print("ok: %s (%.1f s)" % (descricao, time.monotonic() - inicio), flush=True)
            signal.alarm(0)
    return 0


if __name__ == "__main__":
    sys.exit(executar_passos(teste, PASSOS, ""))
