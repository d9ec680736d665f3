"""A private X server with a window manager, and the outside hands that drive
a program in it: xdotool for keys and mouse, xprop and xwininfo for what the
window manager did. Every process started here dies with the session, and
with this script even when it is killed outright."""

import ctypes
import os
import re
import signal
import subprocess
import time

LARGURA_TELA = 1600
ALTURA_TELA = 900


class falha(Exception):
    pass


def _morrer_com_o_pai():
    # PR_SET_PDEATHSIG: a test killed by its timeout leaves no orphans.
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)


def esperar(condicao, segundos, descricao, intervalo=0.2):
    """Polls condicao() until it returns something true; its last value,
    or falha naming what was awaited."""
    limite = time.monotonic() + segundos
    while True:
        valor = condicao()
        if valor:
            return valor
        if time.monotonic() > limite:
            raise falha("tempo esgotado (%g s) esperando %s" % (segundos, descricao))
        time.sleep(intervalo)


class sessao_x:
    def __init__(self, pasta_temporaria, pasta_registros):
        self.pasta = pasta_temporaria
        self.registros = pasta_registros
        self.processos = []
        self.display = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.encerrar()

    def _iniciar(self, argumentos, ambiente=None, **extra):
        nome = "e2e_%s.log" % os.path.basename(argumentos[0])
        log = open(os.path.join(self.registros, nome), "wb")
        processo = subprocess.Popen(argumentos, stdin=subprocess.DEVNULL, stdout=log,
                                    stderr=subprocess.STDOUT, env=ambiente,
                                    start_new_session=True, preexec_fn=_morrer_com_o_pai,
                                    **extra)
        log.close()
        self.processos.append(processo)
        return processo

    def ambiente(self, **extra):
        ambiente = {k: v for k, v in os.environ.items()
                    if not k.startswith("QT_") and k not in ("WAYLAND_DISPLAY",)}
        ambiente.update(DISPLAY=self.display, QT_QPA_PLATFORM="xcb", HOME=self.pasta,
                        XDG_CONFIG_HOME=os.path.join(self.pasta, "config"),
                        XDG_CACHE_HOME=os.path.join(self.pasta, "cache"))
        ambiente.update(extra)
        return ambiente

    def iniciar_servidor(self):
        # Xvfb picks a free display itself and names it once it accepts clients.
        leitura, escrita = os.pipe()
        try:
            self._iniciar(["Xvfb", "-displayfd", str(escrita), "-nolisten", "tcp",
                           "-screen", "0", "%dx%dx24" % (LARGURA_TELA, ALTURA_TELA)],
                          pass_fds=(escrita,))
        finally:
            os.close(escrita)
        with os.fdopen(leitura) as fluxo:
            numero = fluxo.readline().strip()
        if not numero:
            raise falha("o Xvfb não iniciou (veja e2e_Xvfb.log)")
        self.display = ":" + numero
        self._iniciar(["openbox", "--sm-disable"], self.ambiente())
        esperar(lambda: "window id" in self.comando(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]),
                60, "o gerenciador de janelas")

    def iniciar_programa(self, argumentos, **extra_ambiente):
        return self._iniciar(argumentos, self.ambiente(**extra_ambiente), cwd=self.pasta)

    def comando(self, argumentos, verificar=False):
        resultado = subprocess.run(argumentos, env=self.ambiente(), capture_output=True,
                                   timeout=30)
        if verificar and resultado.returncode != 0:
            raise falha("%s falhou: %s" % (" ".join(argumentos),
                                          resultado.stderr.decode(errors="replace")))
        return resultado.stdout.decode("utf-8", errors="replace")

    def xdotool(self, *argumentos):
        return self.comando(["xdotool", *map(str, argumentos)], verificar=True)

    def janelas(self, titulo):
        """Visible windows whose title is exactly `titulo`."""
        encontradas = self.comando(["xdotool", "search", "--onlyvisible", "--name",
                                    "^" + re.escape(titulo.split(" ")[0])]).split()
        return [j for j in encontradas if self.titulo(j) == titulo]

    def titulo(self, janela):
        return self.comando(["xdotool", "getwindowname", janela]).rstrip("\n")

    def esperar_janela(self, titulo, segundos=60):
        return esperar(lambda: self.janelas(titulo), segundos,
                       'a janela "%s"' % titulo)[0]

    def esperar_sumir(self, titulo, segundos=60):
        esperar(lambda: not self.janelas(titulo), segundos,
                'o fechamento da janela "%s"' % titulo)

    def ativar(self, janela):
        self.xdotool("windowactivate", janela)
        esperar(lambda: self.comando(["xdotool", "getactivewindow"]).strip() == janela, 20,
                "o foco na janela %s" % janela)

    def estado(self, janela):
        return self.comando(["xprop", "-id", janela, "_NET_WM_STATE"])

    def geometria(self, janela):
        """Client rectangle (x, y, largura, altura) on the screen and the
        frame's extents (esquerda, direita, topo, base)."""
        info = self.comando(["xwininfo", "-id", janela])
        valor = lambda nome: int(re.search(nome + r":\s*(-?\d+)", info).group(1))
        cliente = (valor("Absolute upper-left X"), valor("Absolute upper-left Y"),
                   valor("Width"), valor("Height"))
        extensoes = re.findall(r"\d+", self.comando(["xprop", "-id", janela,
                                                     "_NET_FRAME_EXTENTS"]).split("=")[-1])
        return cliente, tuple(int(v) for v in extensoes) if len(extensoes) == 4 else None

    def mover(self, x, y):
        self.xdotool("mousemove", x, y)
        esperar(lambda: self.comando(["xdotool", "getmouselocation"]).startswith("x:%d y:%d " % (x, y)),
                20, "o ponteiro em (%d, %d)" % (x, y), intervalo=0.05)

    def clicar(self, x, y, botao=1):
        self.mover(x, y)
        self.xdotool("click", botao)

    def encerrar(self):
        # Program first, server last, each by its own process group.
        for processo in reversed(self.processos):
            # The group may outlive its leader (the reader under the viewer).
            try:
                os.killpg(processo.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                processo.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(processo.pid, signal.SIGKILL)
                processo.wait()
        self.processos = []
