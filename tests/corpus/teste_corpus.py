"""The reader against files others wrote. Every file of the test_files and
charset_files folders of Debian's python3-pydicom is loaded by
mirevo_despejo exactly as the viewer loads it, and compared with what
pydicom makes of it, as expectativas.tsv says it must end: an image whose
samples, default picture and summary agree with pydicom's, or a given
error. A file the table does not name fails, and so does a row whose file
is gone, so that nothing is ever skipped in silence."""

import argparse
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import numpy
import pydicom

import referencia

PASTAS = ("test_files", "charset_files")
TABELA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "expectativas.tsv")
SEM_IMAGEM = "o arquivo não contém uma imagem"
# A sound file of a kind that carries no picture.
TIPO_SEM_IMAGEM = "um tipo que o Mirevo ainda não exibe"


class expectativa:
    """One row of the table: `esperado` is imagem (lossless, exact),
    perdas (lossy: samples within `tolerancia` of pydicom's) or erro (the
    load fails with the text `erro`)."""

    def __init__(self, esperado, detalhe, motivo):
        if esperado not in ("imagem", "perdas", "erro"):
            raise ValueError("esperado desconhecido: " + esperado)
        if esperado == "erro" and not (detalhe and motivo):
            raise ValueError("um erro pede o texto e o motivo")
        if esperado == "imagem" and detalhe:
            raise ValueError("uma imagem sem perdas não tem tolerância")
        self.erro = detalhe if esperado == "erro" else None
        self.tolerancia = int(detalhe) if esperado == "perdas" else 0
        self.motivo = motivo


def ler_tabela(caminho):
    """{file relative to pydicom's data folder: expectativa}. Tab-separated:
    file, esperado, detalhe, motivo; '#' starts a comment line."""
    tabela = {}
    with open(caminho, encoding="utf-8") as f:
        for numero, linha in enumerate(f, 1):
            linha = linha.rstrip("\n")
            if not linha or linha.startswith("#"):
                continue
            campos = linha.split("\t")
            try:
                if len(campos) != 4:
                    raise ValueError(f"{len(campos)} colunas em vez de 4")
                if campos[0] in tabela:
                    raise ValueError("arquivo repetido")
                tabela[campos[0]] = expectativa(*campos[1:])
            except ValueError as e:
                raise SystemExit(f"{caminho}:{numero}: {e}")
    return tabela


def arquivos_do_corpus(dados):
    for pasta in PASTAS:
        for raiz, _, nomes in os.walk(os.path.join(dados, pasta)):
            for nome in nomes:
                yield os.path.relpath(os.path.join(raiz, nome), dados)


def campos_despejo(saida):
    """mirevo_despejo's fields: "nome tamanho\\n" and that many bytes."""
    campos = {}
    i = 0
    while i < len(saida):
        fim = saida.index(b"\n", i)
        nome, tamanho = saida[i:fim].decode().split(" ")
        i = fim + 1 + int(tamanho)
        campos[nome] = saida[fim + 1:i]
    return campos


def despejar(programa, caminho, quadro):
    """(fields, None) for a load; for a failure (None, its lines: "Erro: "
    and the text the user reads, then the technical detail if any)."""
    r = subprocess.run([programa, caminho, str(quadro)], capture_output=True, timeout=60)
    if r.returncode == 1:
        return None, r.stderr.decode("utf-8", "replace").splitlines()
    if r.returncode != 0:
        raise RuntimeError(f"mirevo_despejo terminou com {r.returncode}: {r.stderr.decode('utf-8', 'replace')}")
    return campos_despejo(r.stdout), None


def imagem_padrao(amostras, monocromatica1):
    """The min-max rule over the whole frame, all channels together, in
    double precision; MONOCHROME1 inverted. An even frame gives zeros."""
    v = amostras.astype(numpy.float64).ravel()
    m, M = v.min(), v.max()
    base = M - v if monocromatica1 else v - m
    return (base / (M - m + 0.00001) * 255.0).astype(numpy.uint8)


def diferencas_resumo(nosso, esperado):
    nossas, esperadas = nosso.split("\n"), esperado.split("\n")
    if len(nossas) != len(esperadas):
        return [f"resumo com {len(nossas)} linhas; pydicom dá {len(esperadas)}"]
    return [f"resumo «{a}»; pydicom dá «{b}»" for a, b in zip(nossas, esperadas) if a != b]


def comparar_quadro(ds, campos, quadro, tolerancia):
    falhas = []
    linhas, colunas = int(campos["linhas"]), int(campos["colunas"])
    canais, quadros = int(campos["canais"]), int(campos["quadros"])
    if quadros != referencia.quadros(ds):
        falhas.append(f"{quadros} quadros; pydicom conta {referencia.quadros(ds)}")
    esperado = referencia.amostras(ds, quadro)
    forma = (linhas, colunas, 3) if canais == 3 else (linhas, colunas)
    if esperado.shape != forma:
        return falhas + [f"forma {forma}; pydicom dá {esperado.shape}"]
    nosso = numpy.frombuffer(campos["amostras"], dtype=campos["tipo"].decode()).reshape(forma)
    if (nosso.dtype.kind, nosso.dtype.itemsize) != (esperado.dtype.kind, esperado.dtype.itemsize):
        falhas.append(f"amostras {nosso.dtype.str}; pydicom dá {esperado.dtype.str}")
    # Every 32-bit integer is exact in a double.
    diferenca = numpy.abs(nosso.astype(numpy.float64) - esperado.astype(numpy.float64))
    if diferenca.max() > tolerancia:
        fora = int((diferenca > tolerancia).sum())
        falhas.append(f"{fora} amostras diferem das do pydicom, até {diferenca.max():g} (tolerância {tolerancia})")
    imagem = numpy.frombuffer(campos["imagem"], dtype=numpy.uint8)
    monocromatica1 = ds.get("PhotometricInterpretation") == "MONOCHROME1"
    esperada = imagem_padrao(nosso, monocromatica1)
    if imagem.shape != esperada.shape:
        falhas.append(f"imagem padrão de {imagem.size} valores; esperados {esperada.size}")
    elif (imagem != esperada).any():
        regra = "mín–máx invertida (MONOCHROME1)" if monocromatica1 else "mín–máx"
        falhas.append(f"{int((imagem != esperada).sum())} valores da imagem padrão fogem da regra {regra}")
    if quadro == 1:
        falhas += diferencas_resumo(campos["resumo"].decode("utf-8", "replace"), referencia.resumo(ds))
    return falhas


def verificar(programa, caminho, esperado):
    """What is wrong with this file's load; empty when it is as expected."""
    ds = referencia.ler(caminho)
    if esperado.erro:
        campos, linhas_erro = despejar(programa, caminho, 1)
        falhas = []
        if campos is not None:
            falhas.append(f"abriu ({campos['linhas'].decode()} x {campos['colunas'].decode()}); "
                          f"esperado «Erro: {esperado.erro}»")
        elif linhas_erro[:1] != ["Erro: " + esperado.erro]:
            falhas.append(f"«{' / '.join(linhas_erro)}»; esperado «Erro: {esperado.erro}»")
        if (esperado.erro == SEM_IMAGEM or TIPO_SEM_IMAGEM in esperado.erro) and referencia.tem_imagem(ds):
            falhas.append("o pydicom encontra dados de pixel")
        return falhas
    if not referencia.tem_imagem(ds):
        return ["o pydicom não encontra dados de pixel"]
    falhas = []
    for quadro in sorted({1, referencia.quadros(ds)}):
        campos, linhas_erro = despejar(programa, caminho, quadro)
        if campos is None:
            falhas.append(f"quadro {quadro}: " + " / ".join(linhas_erro))
            continue
        falhas += [f"quadro {quadro}: {f}" for f in comparar_quadro(ds, campos, quadro, esperado.tolerancia)]
    return falhas


def verificar_sem_excecao(programa, caminho, esperado):
    try:
        return verificar(programa, caminho, esperado)
    except Exception as e:
        return [f"{type(e).__name__}: {e}"]


def main():
    argumentos = argparse.ArgumentParser(description=__doc__)
    argumentos.add_argument("--despejo", required=True, help="o programa mirevo_despejo")
    programa = argumentos.parse_args().despejo

    dados = os.path.join(os.path.dirname(pydicom.__file__), "data")
    tabela = ler_tabela(TABELA)
    arquivos = sorted(arquivos_do_corpus(dados))
    falhas = {a: ["fora da tabela de expectativas"] for a in arquivos if a not in tabela}
    falhas.update({a: ["na tabela, mas não no corpus"] for a in tabela if a not in arquivos})
    conferidos = [a for a in arquivos if a in tabela]
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as grupo:
        resultados = grupo.map(lambda a: verificar_sem_excecao(programa, os.path.join(dados, a), tabela[a]),
                               conferidos)
        for arquivo, resultado in zip(conferidos, resultados):
            if resultado:
                falhas[arquivo] = resultado

    for arquivo in sorted(falhas):
        motivo = tabela[arquivo].motivo if arquivo in tabela else ""
        print(arquivo + (f" ({motivo})" if motivo else ""))
        for f in falhas[arquivo]:
            print("    " + f)
    print(f"{len(arquivos)} arquivos em {dados}, {len(tabela)} linhas na tabela; {len(falhas)} fora do esperado")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
