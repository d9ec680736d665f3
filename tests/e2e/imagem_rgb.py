"""RGB pictures as plain bytes: screenshots, crops and the comparisons the
end-to-end test makes. ImageMagick only converts formats; the arithmetic is
here so that every threshold is ours."""

import subprocess

PRETO_ATE = 8  # a channel at or below this still counts as black


class imagem_rgb:
    def __init__(self, largura, altura, dados):
        if len(dados) != largura * altura * 3:
            raise ValueError("tamanho de dados inconsistente")
        self.largura = largura
        self.altura = altura
        self.dados = bytes(dados)

    @staticmethod
    def preta(largura, altura):
        return imagem_rgb(largura, altura, bytes(largura * altura * 3))

    @staticmethod
    def de_ppm(conteudo):
        # P6 header: magic, width, height, maxval, one whitespace byte.
        campos = []
        i = 0
        while len(campos) < 4:
            while conteudo[i:i + 1].isspace():
                i += 1
            if conteudo[i:i + 1] == b"#":
                i = conteudo.index(b"\n", i)
                continue
            j = i
            while not conteudo[j:j + 1].isspace():
                j += 1
            campos.append(conteudo[i:j])
            i = j
        if campos[0] != b"P6" or campos[3] != b"255":
            raise ValueError("esperado PPM binário de 8 bits")
        largura, altura = int(campos[1]), int(campos[2])
        return imagem_rgb(largura, altura, conteudo[i + 1:i + 1 + largura * altura * 3])

    @staticmethod
    def de_arquivo(caminho):
        saida = subprocess.run(["convert", caminho, "-depth", "8", "ppm:-"],
                               check=True, capture_output=True, timeout=60).stdout
        return imagem_rgb.de_ppm(saida)

    def salvar(self, caminho):
        cabecalho = b"P6\n%d %d\n255\n" % (self.largura, self.altura)
        subprocess.run(["convert", "ppm:-", caminho], input=cabecalho + self.dados,
                       check=True, timeout=60)

    def linha(self, y):
        return self.dados[y * self.largura * 3:(y + 1) * self.largura * 3]

    def pixel(self, x, y):
        i = (y * self.largura + x) * 3
        return tuple(self.dados[i:i + 3])

    def recorte(self, x, y, largura, altura):
        if x < 0 or y < 0 or x + largura > self.largura or y + altura > self.altura:
            raise ValueError("recorte fora da imagem")
        linhas = (self.linha(y + k)[x * 3:(x + largura) * 3] for k in range(altura))
        return imagem_rgb(largura, altura, b"".join(linhas))

    def colada(self, outra, x, y):
        """This picture with `outra` pasted at (x, y), clipped to this one."""
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.largura, x + outra.largura), min(self.altura, y + outra.altura)
        if x1 <= x0 or y1 <= y0:
            return self
        dados = bytearray(self.dados)
        for yy in range(y0, y1):
            fonte = outra.linha(yy - y)[(x0 - x) * 3:(x1 - x) * 3]
            inicio = (yy * self.largura + x0) * 3
            dados[inicio:inicio + len(fonte)] = fonte
        return imagem_rgb(self.largura, self.altura, dados)

    def caixa_nao_preta(self):
        """Bounding box (x, y, largura, altura) of the pixels with a channel
        above black; None when there is none."""
        claro = bytes(int(v > PRETO_ATE) for v in range(256))
        x0, y0, x1, y1 = self.largura, self.altura, -1, -1
        for y in range(self.altura):
            marcas = self.linha(y).translate(claro)
            primeiro = marcas.find(1)
            if primeiro < 0:
                continue
            x0, x1 = min(x0, primeiro // 3), max(x1, marcas.rfind(1) // 3)
            y0, y1 = min(y0, y), y
        if x1 < 0:
            return None
        return (x0, y0, x1 - x0 + 1, y1 - y0 + 1)

    def caixa_canais(self, teste):
        """Bounding box of the pixels for which teste(r, g, b) holds."""
        x0, y0, x1, y1 = self.largura, self.altura, -1, -1
        for y in range(self.altura):
            linha = self.linha(y)
            xs = [k // 3 for k in range(0, len(linha), 3) if teste(linha[k], linha[k + 1], linha[k + 2])]
            if not xs:
                continue
            x0, x1 = min(x0, xs[0]), max(x1, xs[-1])
            y0, y1 = min(y0, y), y
        if x1 < 0:
            return None
        return (x0, y0, x1 - x0 + 1, y1 - y0 + 1)

    def contar(self, teste):
        d = self.dados
        return sum(1 for k in range(0, len(d), 3) if teste(d[k], d[k + 1], d[k + 2]))

    def uniforme(self):
        return self.dados == self.dados[:3] * (self.largura * self.altura)


def diferenca_media(a, b):
    """Mean absolute difference per channel, 0..255."""
    if (a.largura, a.altura) != (b.largura, b.altura):
        raise ValueError("tamanhos diferentes: %dx%d e %dx%d"
                         % (a.largura, a.altura, b.largura, b.altura))
    if a.dados == b.dados:
        return 0.0
    total = sum(abs(x - y) for x, y in zip(a.dados, b.dados))
    return total / len(a.dados)


def captura(display):
    saida = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "ppm:-"],
                           check=True, capture_output=True, timeout=60).stdout
    return imagem_rgb.de_ppm(saida)
