#!/usr/bin/env python3
"""The viewer as the desktop starts it: the options that only print, then
`mirevo ARQUIVO` (the form the desktop entry's Exec line gives a file
manager) in a private X server, judged by the screen: the exam must be on
show without any other step, under the window class and icon the desktop
entry names; Ctrl+Q then ends the program. `mirevo PASTA` and `mirevo
PASTA/DICOMDIR` on an exam CD must open the exam browser on the CD's tree,
from which Home and Enter load its first image. Last, where GIO's `gio`
tool is installed, the way a file manager opens a double-clicked file: the
desktop entry as the default application for application/dicom and
inode/directory, a file with no extension, known by its content, a CD's
folder and its DICOMDIR."""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from imagem_rgb import captura, diferenca_media, imagem_rgb  # noqa: E402
from ponta_a_ponta import armar_limite  # noqa: E402
from sessao_x import ALTURA_TELA, LARGURA_TELA, esperar, falha, sessao_x  # noqa: E402

TITULO = "Mirevo - Versão 1.00"
TITULO_NAVEGADOR = "Selecionar Exame"
# No session bus: without this libdbus would start one through the X server
# (dbus-launch), which would outlive the test and, under LeakSanitizer, leave
# libdbus's autolaunch buffer as a leak at exit.
SEM_BARRAMENTO = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent"}
TOLERANCIA_MEDIA = 2.0
TEMPO_TOTAL = 420  # seconds; ctest's own limit is a little longer


def preto_puro(r, g, b):
    return r == 0 and g == 0 and b == 0


def opcoes_que_imprimem(mirevo):
    """No display at all: these must answer before any window is made."""
    ambiente = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY") and not k.startswith("QT_")}
    casos = [(["--version"], 0, "Mirevo 1.00\n", ""),
             (["--help"], 0, "Uso: mirevo [ARQUIVO | PASTA]\n", ""),
             (["--desconhecida"], 2, "", "mirevo: opção desconhecida: --desconhecida\nUso: mirevo")]
    for argumentos, codigo, saida, erro in casos:
        r = subprocess.run([mirevo, *argumentos], env=ambiente, capture_output=True, timeout=30)
        texto_saida, texto_erro = r.stdout.decode(), r.stderr.decode()
        if (r.returncode != codigo or not texto_saida.startswith(saida) or bool(saida) != bool(texto_saida)
                or not texto_erro.startswith(erro) or bool(erro) != bool(texto_erro)):
            raise falha("%s: código %d, saída %r, erro %r" % (argumentos, r.returncode, texto_saida,
                                                            texto_erro))


def procurar_canvas(tela):
    """The canvas, with an exam narrower than it centred inside: its right
    edge column is black from top to bottom, and so is the 10-pixel margin
    above the image across the whole width."""
    coluna = LARGURA_TELA - 20
    meio = ALTURA_TELA // 2
    if not preto_puro(*tela.pixel(coluna, meio)):
        return None
    y0, y1 = meio, meio
    while y0 > 0 and preto_puro(*tela.pixel(coluna, y0 - 1)):
        y0 -= 1
    while y1 < ALTURA_TELA - 1 and preto_puro(*tela.pixel(coluna, y1 + 1)):
        y1 += 1
    x0 = coluna
    while x0 > 0 and preto_puro(*tela.pixel(x0 - 1, y0 + 5)):
        x0 -= 1
    x1 = coluna
    while x1 < LARGURA_TELA - 1 and preto_puro(*tela.pixel(x1 + 1, y0 + 5)):
        x1 += 1
    if x1 - x0 < 400 or y1 - y0 < 300:
        return None
    return (x0, y0, x1 - x0 + 1, y1 - y0 + 1)


class teste:
    def __init__(self, argumentos, temporaria, x):
        self.args = argumentos
        self.tmp = temporaria
        self.x = x
        self.ultima = None
        self.esperadas = {}

    def esperado(self, largura, altura):
        """What the canvas must show at zoom 1, from mirevo_render."""
        chave = (self.exame, largura, altura)
        if chave not in self.esperadas:
            saida = os.path.join(self.tmp, "render_%d_%dx%d.png" % (len(self.esperadas), largura, altura))
            subprocess.run([self.args.render, self.exame, "--tela", "%dx%d" % (largura, altura),
                            "--saida", saida], check=True, capture_output=True, timeout=120)
            imagem = imagem_rgb.de_arquivo(saida)
            self.esperadas[chave] = imagem_rgb.preta(largura, altura).colada(
                imagem, largura // 2 - imagem.largura // 2, altura // 2 - imagem.altura // 2)
        return self.esperadas[chave]

    def exame_na_tela(self):
        self.ultima = captura(self.x.display)
        canvas = procurar_canvas(self.ultima)
        if canvas is None:
            return False
        visto = self.ultima.recorte(*canvas)
        return diferenca_media(visto, self.esperado(canvas[2], canvas[3])) < TOLERANCIA_MEDIA

    def executar(self):
        # Relative, with a space and letters beyond ASCII in both parts.
        relativo = os.path.join("exames ção", "tórax frontal.dcm")
        self.exame = os.path.join(self.tmp, relativo)
        os.makedirs(os.path.dirname(self.exame))
        subprocess.run([self.args.gerar, self.exame, "--linhas", "300", "--colunas", "240",
                        "--fotometrica", "RGB", "--bits", "8"], check=True, timeout=60)

        self.x.iniciar_servidor()
        programa = self.x.iniciar_programa([self.args.mirevo, relativo], **SEM_BARRAMENTO)
        janela = self.x.esperar_janela(TITULO)
        esperar(self.exame_na_tela, 90, "o exame do argumento no canvas", intervalo=0.5)
        self.classe_e_icone(janela)
        self.x.ativar(janela)
        self.x.xdotool("key", "ctrl+q")
        codigo = programa.wait(timeout=30)
        if codigo != 0:
            raise falha("Ctrl+Q terminou com o código %d" % codigo)
        self.x.esperar_sumir(TITULO)

    def escrever_cd(self):
        self.cd = os.path.join(self.tmp, "CD do exame")
        gerado = subprocess.run([self.args.gerar_cd, self.cd], check=True, timeout=60,
                                capture_output=True)
        relativos = gerado.stdout.decode().split()
        # The tree's first image: the earliest study's first series' first.
        self.primeira_do_cd = os.path.join(self.cd, relativos[5])

    def abrir_cd(self, argumentos, **ambiente):
        """Started with a CD's folder or its DICOMDIR, the program shows
        the browser on the CD's tree; Home picks its first image (once the
        tree is filled: until then it does nothing) and Enter loads it."""
        programa = self.x.iniciar_programa(argumentos, **SEM_BARRAMENTO, **ambiente)
        navegador = self.x.esperar_janela(TITULO_NAVEGADOR, 90)
        self.x.ativar(navegador)

        def escolher_primeira():
            if not self.x.janelas(TITULO_NAVEGADOR):
                return True
            self.x.xdotool("key", "Home", "Return")
            return False
        esperar(escolher_primeira, 90, "o navegador do CD abrir a primeira imagem", intervalo=1)
        self.exame = self.primeira_do_cd
        esperar(self.exame_na_tela, 90, "a primeira imagem do CD no canvas", intervalo=0.5)
        self.x.ativar(self.x.esperar_janela(TITULO))
        self.x.xdotool("key", "ctrl+q")
        self.x.esperar_sumir(TITULO)
        return programa

    def cd_pela_linha_de_comando(self):
        self.escrever_cd()
        for caminho in (self.cd, os.path.join(self.cd, "DICOMDIR")):
            codigo = self.abrir_cd([self.args.mirevo, caminho]).wait(timeout=30)
            if codigo != 0:
                raise falha("mirevo %s terminou com o código %d" % (caminho, codigo))

    def classe_e_icone(self, janela):

        classe = re.findall(r'"([^"]*)"', self.x.comando(["xprop", "-id", janela, "WM_CLASS"]))
        with open(self.args.entrada, encoding="utf-8") as f:
            entrada = f.read()
        esperada = re.search(r"^StartupWMClass=(.*)$", entrada, re.M)
        if not esperada or len(classe) != 2 or classe[1] != esperada.group(1):
            raise falha("WM_CLASS %s, a entrada .desktop diz %s"
                        % (classe, esperada and esperada.group(1)))
        if "Icon (32 x 32)" not in self.x.comando(["xprop", "-id", janela, "_NET_WM_ICON"]):
            raise falha("a janela não tem o ícone do programa")

    def gerenciador_de_arquivos(self):
        if shutil.which("gio") is None:
            print("pulado: abrir pelo gerenciador de arquivos (falta o gio, pacote libglib2.0-bin)")
            return False
        dados = os.path.join(self.tmp, "dados")
        os.makedirs(os.path.join(dados, "applications"))
        shutil.copy(self.args.entrada, os.path.join(dados, "applications"))
        configuracao = os.path.join(self.tmp, "config")
        os.makedirs(configuracao, exist_ok=True)
        with open(os.path.join(configuracao, "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\napplication/dicom=%s\ninode/directory=%s\n"
                    % ((os.path.basename(self.args.entrada),) * 2))
        # The entry's Exec names the program; it is found on the PATH.
        programas = os.path.join(self.tmp, "programas")
        os.makedirs(programas)
        os.symlink(os.path.abspath(self.args.mirevo), os.path.join(programas, "mirevo"))
        sem_extensao = os.path.join(self.tmp, "exames ção", "IM0001")
        shutil.copy(self.exame, sem_extensao)

        caminhos = {"XDG_DATA_HOME": dados, "PATH": programas + os.pathsep + os.environ.get("PATH", "")}
        self.x.iniciar_programa(["gio", "open", sem_extensao], **caminhos, **SEM_BARRAMENTO)
        janela = self.x.esperar_janela(TITULO)
        esperar(self.exame_na_tela, 90, "o exame aberto pelo gio no canvas", intervalo=0.5)
        self.x.ativar(janela)
        self.x.xdotool("key", "ctrl+q")
        self.x.esperar_sumir(TITULO)
        # The CD's folder, as a folder; its DICOMDIR, known as DICOM by its content.
        for caminho in (self.cd, os.path.join(self.cd, "DICOMDIR")):
            self.abrir_cd(["gio", "open", caminho], **caminhos)
        return True


def principal():
    analisador = argparse.ArgumentParser()
    analisador.add_argument("--mirevo", required=True)
    analisador.add_argument("--render", required=True)
    analisador.add_argument("--gerar", required=True)
    analisador.add_argument("--gerar-cd", required=True)
    analisador.add_argument("--entrada", required=True)
    argumentos = analisador.parse_args()

    armar_limite(TEMPO_TOTAL)

    falha_png = os.path.join(os.getcwd(), "e2e_area_de_trabalho_falha.png")
    with tempfile.TemporaryDirectory(prefix="mirevo_e2e_desktop_") as tmp:
        with sessao_x(tmp, os.getcwd()) as x:
            t = teste(argumentos, tmp, x)
            try:
                opcoes_que_imprimem(argumentos.mirevo)
                t.executar()
                t.cd_pela_linha_de_comando()
                gerenciador = t.gerenciador_de_arquivos()
            except (falha, subprocess.SubprocessError, OSError, ValueError) as e:
                signal.alarm(0)
                print("FALHOU: %s" % e, file=sys.stderr)
                if t.ultima is not None:
                    t.ultima.salvar(falha_png)
                    print("última captura: " + falha_png, file=sys.stderr)
                return 1
            signal.alarm(0)
    print("ok: opções, mirevo ARQUIVO, classe e ícone da janela, Ctrl+Q, mirevo PASTA e DICOMDIR do CD"
          + (", duplo clique pelo gio num arquivo, numa pasta de CD e no seu DICOMDIR" if gerenciador else ""))
    return 0


if __name__ == "__main__":
    sys.exit(principal())
