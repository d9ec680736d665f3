"""Stacks of files others wrote. For every image of the series in pydicom's
dicomdirtests CD (a CT in ascending and one in descending Instance Number
order, a three-plane MR localizer, a radial MR series, CRs without any
geometry), mirevo_render --pilha --pasta-cd must give the stack that the
frame-set rules give when computed here from pydicom's reading of the same
headers: the files in order, the file's place, the rule and the positions
along the normal."""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile
import warnings

import pydicom

from teste_dicomdir import PASTA, chave_natural, copiar_cd

TOLERANCIA_USAVEL = 0.01
TOLERANCIA_ORIENTACAO = 0.01
TOLERANCIA_POSICAO = 0.001


def numeros(ds, chave, quantos):
    valor = ds.get(chave)
    if valor is None:
        return None
    valores = list(valor) if isinstance(valor, (list, pydicom.multival.MultiValue)) else [valor]
    if len(valores) != quantos:
        return None
    try:
        v = [float(x) for x in valores]
    except (TypeError, ValueError):
        return None
    return v if all(math.isfinite(x) for x in v) else None


def usavel(o):
    if o is None:
        return False
    l, c = o[:3], o[3:]
    norma = lambda v: math.sqrt(sum(x * x for x in v))
    return (abs(norma(l) - 1) <= TOLERANCIA_USAVEL and abs(norma(c) - 1) <= TOLERANCIA_USAVEL
            and abs(sum(a * b for a, b in zip(l, c))) <= TOLERANCIA_USAVEL)


def por_numero(fatias):
    """Instance Number (files without one last), then the name, naturally."""
    ordem = sorted(fatias, key=lambda f: (f["numero"] is None, f["numero"] or 0, chave_natural(f["nome"])))
    numeros_ = {f["numero"] for f in ordem}
    regra = "numero" if len(ordem) == 1 or len(numeros_) > 1 else "nome"
    return {"arquivos": [f["nome"] for f in ordem], "regra": regra, "posicoes": [None] * len(ordem)}


def por_posicao(fatias, o):
    l, c = o[:3], o[3:]
    n = [l[1] * c[2] - l[2] * c[1], l[2] * c[0] - l[0] * c[2], l[0] * c[1] - l[1] * c[0]]
    norma = math.sqrt(sum(x * x for x in n))
    n = [x / norma for x in n]
    for f in fatias:
        f["ao_longo"] = sum(a * b for a, b in zip(f["posicao"], n))
    fatias = sorted(fatias, key=lambda f: f["ao_longo"])
    lugar = 0
    for k, f in enumerate(fatias):
        if k and f["ao_longo"] - fatias[k - 1]["ao_longo"] > TOLERANCIA_POSICAO:
            lugar += 1
        f["lugar"] = lugar
    numerados = [f for f in fatias if f["numero"] is not None]
    descendo = bool(numerados) and (min(numerados, key=lambda f: f["numero"])["lugar"]
                                    > max(numerados, key=lambda f: f["numero"])["lugar"])
    ordem = sorted(fatias, key=lambda f: ((-1 if descendo else 1) * f["lugar"], f["numero"] is None,
                                          f["numero"] or 0, f["hora"] is None, f["hora"] or 0,
                                          chave_natural(f["nome"])))
    regra = "posicao" if lugar > 0 else por_numero(fatias)["regra"]
    return {"arquivos": [f["nome"] for f in ordem], "regra": regra, "posicoes": [f["ao_longo"] for f in ordem]}


def pilhas(fatias):
    """The frame sets of one series."""
    saida, grupos = [], {}
    for f in sorted(fatias, key=lambda f: chave_natural(f["nome"])):
        if f["quadros"] > 1:
            saida.append(por_numero([f]))
        else:
            grupos.setdefault((f["linhas"], f["colunas"], f["referencia"]), []).append(f)
    for grupo in grupos.values():
        conjuntos, resto = [], []
        for f in grupo:
            if not usavel(f["orientacao"]):
                resto.append(f)
                continue
            for o, membros in conjuntos:
                if all(abs(a - b) <= TOLERANCIA_ORIENTACAO for a, b in zip(o, f["orientacao"])):
                    membros.append(f)
                    break
            else:
                conjuntos.append((f["orientacao"], [f]))
        for o, membros in conjuntos:
            if len(membros) == 1:
                resto += membros
            elif all(m["posicao"] is not None for m in membros):
                saida.append(por_posicao(membros, o))
            else:
                saida.append(por_numero(membros))
        if resto:
            saida.append(por_numero(resto))
    return saida


def hora(ds):
    for chave in ("AcquisitionTime", "ContentTime"):
        valor = str(ds.get(chave) or "").replace(":", "").strip()
        if valor:
            try:
                return int(valor[0:2]) * 3600 + int(valor[2:4] or 0) * 60 + float(valor[4:] or 0)
            except ValueError:
                pass
    return None


def fatia(pasta, relativo):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        ds = pydicom.dcmread(os.path.join(pasta, relativo), stop_before_pixels=True)
    numero = ds.get("InstanceNumber")
    return {"nome": relativo, "linhas": int(ds.get("Rows") or 0), "colunas": int(ds.get("Columns") or 0),
            "quadros": int(ds.get("NumberOfFrames") or 1), "referencia": str(ds.get("FrameOfReferenceUID") or ""),
            "orientacao": numeros(ds, "ImageOrientationPatient", 6), "posicao": numeros(ds, "ImagePositionPatient", 3),
            "numero": int(numero) if numero not in (None, "") else None, "hora": hora(ds)}


def series_do_cd(caminho):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        ds = pydicom.dcmread(caminho)
    for paciente in ds.patient_records:
        for estudo in paciente.children:
            for serie in estudo.children:
                arquivos = []
                for r in serie.children:
                    valor = r.get("ReferencedFileID")
                    if valor:
                        arquivos.append(valor if isinstance(valor, str) else "/".join(valor))
                yield arquivos


def comparar(nossa, esperada, indice):
    if nossa["arquivos"] != esperada["arquivos"]:
        return f"arquivos {nossa['arquivos']}; esperados {esperada['arquivos']}"
    if nossa["indice"] != indice or nossa["regra"] != esperada["regra"]:
        return f"índice {nossa['indice']} e regra {nossa['regra']}; esperados {indice} e {esperada['regra']}"
    for a, b in zip(nossa["posicoes"], esperada["posicoes"]):
        if (a is None) != (b is None) or (a is not None and abs(a - b) > 1e-6):
            return f"posições {nossa['posicoes']}; esperadas {esperada['posicoes']}"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--render", required=True)
    args = parser.parse_args()
    falhas = conferidos = 0
    with tempfile.TemporaryDirectory() as pasta:
        copiar_cd(pasta, os.path.join(PASTA, "DICOMDIR"))
        for arquivos in series_do_cd(os.path.join(PASTA, "DICOMDIR")):
            esperadas = pilhas([fatia(pasta, a) for a in arquivos])
            for a in arquivos:
                r = subprocess.run([args.render, os.path.join(pasta, a), "--pilha", "--pasta-cd", pasta],
                                   capture_output=True, timeout=120)
                conferidos += 1
                if r.returncode != 0:
                    problema = f"terminou com {r.returncode}: {r.stderr.decode('utf-8', 'replace')}"
                else:
                    nossa = json.loads(r.stdout)
                    esperada = next(p for p in esperadas if a in p["arquivos"])
                    problema = comparar(nossa, esperada, esperada["arquivos"].index(a))
                print(f"{'FALHA' if problema else 'ok'}\t{a}" + (f"\t{problema}" if problema else ""))
                falhas += bool(problema)
    if falhas:
        print(f"{falhas} de {conferidos} pilhas diferem")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
