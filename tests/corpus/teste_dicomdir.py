"""Exam CDs others wrote. Each DICOMDIR of pydicom's dicomdirtests folder
(dcmmkdir's, the same in big endian and implicit VR, with offsets left out,
with its records laid out of order) is put at the root of a copy of the
images it names, and mirevo_render --cd prints the tree the browser shows.
pydicom follows the same directory's links: every file must sit under the
same patient, study and series as pydicom puts it, each level in the tree's
order (studies by date, series by number, files by instance number and then
name). The directories pydicom refuses or that name nothing must leave the
browser to search the folder, every image still listed."""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import warnings

import pydicom

PASTA = os.path.join(os.path.dirname(pydicom.__file__), "data", "test_files", "dicomdirtests")
# Directories with no usable record: the folder is searched instead.
SEM_ARVORE = {"DICOMDIR-nopatient": "tipo de registro inválido no lugar dos pacientes",
              "DICOMDIR-empty.dcm": "nenhum registro"}


def chave_natural(texto):
    return [(0, int(p), "") if p.isdigit() else (1, 0, p.lower()) for p in re.split(r"(\d+)", texto) if p]


def posicao(valor, ordem):
    """A number sorts first, by value; anything else after it, naturally;
    the directory's order last."""
    try:
        return (0, int(str(valor).strip()), [], ordem)
    except (TypeError, ValueError):
        return (1, 0, chave_natural(str(valor or "")), ordem)


def arvore_pydicom(caminho):
    """[(file, patient, study, series)] in the tree's order; each record
    named by its place in pydicom's record lists."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        ds = pydicom.dcmread(caminho)
    folhas = []
    for p, paciente in enumerate(ds.patient_records):
        estudos = sorted(enumerate(paciente.children), key=lambda e: posicao(e[1].get("StudyDate"), e[0]))
        for e, estudo in estudos:
            series = sorted(enumerate(estudo.children), key=lambda s: posicao(s[1].get("SeriesNumber"), s[0]))
            for s, serie in series:
                registros = []
                for i, r in enumerate(serie.children):
                    valor = r.get("ReferencedFileID")
                    if valor:
                        arquivo = valor if isinstance(valor, str) else "/".join(valor)
                        registros.append((posicao(r.get("InstanceNumber"), 0)[:2] + (chave_natural(arquivo), i),
                                          arquivo))
                for _, arquivo in sorted(registros):
                    folhas.append((arquivo, (p,), (p, e), (p, e, s)))
    return folhas


def arvore_mirevo(render, pasta):
    """[(file, patient, study, series)] as mirevo_render --cd prints them,
    each level named by the line that opened it."""
    r = subprocess.run([render, "--cd", pasta], capture_output=True, timeout=120)
    if r.returncode != 0:
        raise RuntimeError(f"mirevo_render --cd terminou com {r.returncode}: {r.stderr.decode('utf-8', 'replace')}")
    folhas, acima = [], {}
    for numero, linha in enumerate(r.stdout.decode("utf-8").splitlines()):
        no = json.loads(linha)
        acima[no["nivel"]] = (numero, no["texto"])
        if no["nivel"] == "paciente":
            acima.pop("estudo", None)
            acima.pop("serie", None)
        elif no["nivel"] == "estudo":
            acima.pop("serie", None)
        elif no["nivel"] == "registro":
            if no["ausente"]:
                raise RuntimeError(f"{no['arquivo']} dado como ausente")
            folhas.append((no["arquivo"], acima.get("paciente"), acima.get("estudo"), acima.get("serie")))
    return folhas


def comparar(nossas, delas):
    falhas = []
    if [f[0] for f in nossas] != [f[0] for f in delas]:
        return [f"arquivos {[f[0] for f in nossas]}; o pydicom dá {[f[0] for f in delas]}"]
    # Two files share a node of ours exactly when they share pydicom's record.
    for nivel, nome in ((1, "paciente"), (2, "estudo"), (3, "série")):
        for a in range(len(nossas)):
            for b in range(a + 1, len(nossas)):
                if (nossas[a][nivel] == nossas[b][nivel]) != (delas[a][nivel] == delas[b][nivel]):
                    falhas.append(f"{nossas[a][0]} e {nossas[b][0]}: {nome} diferente do pydicom")
    return falhas


def copiar_cd(destino, diretorio):
    """The image folders beside `diretorio` (TINY_ALPHA keeps its own), with
    it as their DICOMDIR; copies, since the browser follows no link."""
    origem = os.path.dirname(diretorio)
    for nome in os.listdir(origem):
        if os.path.isdir(os.path.join(origem, nome)) and nome != "TINY_ALPHA":
            shutil.copytree(os.path.join(origem, nome), os.path.join(destino, nome))
    shutil.copyfile(diretorio, os.path.join(destino, "DICOMDIR"))


def imagens_da_pasta(pasta):
    return sorted(os.path.relpath(os.path.join(r, n), pasta) for r, _, ns in os.walk(pasta) for n in ns
                  if n != "DICOMDIR")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--render", required=True)
    args = parser.parse_args()
    diretorios = sorted(n for n in os.listdir(PASTA) if n.startswith("DICOMDIR"))
    diretorios.append(os.path.join("TINY_ALPHA", "DICOMDIR"))
    falhas = 0
    for relativo in diretorios:
        with tempfile.TemporaryDirectory() as pasta:
            copiar_cd(pasta, os.path.join(PASTA, relativo))
            nossas = arvore_mirevo(args.render, pasta)
            if relativo in SEM_ARVORE:
                problemas = []
                if any(f[1] is not None for f in nossas):
                    problemas.append("mostra pacientes")
                if sorted(f[0] for f in nossas) != imagens_da_pasta(pasta):
                    problemas.append("não lista todas as imagens da pasta")
            else:
                problemas = comparar(nossas, arvore_pydicom(os.path.join(PASTA, relativo)))
        print(f"{'FALHA' if problemas else 'ok'}\t{relativo}\t{len(nossas)} arquivos")
        for p in problemas[:20]:
            print("\t" + p)
        falhas += bool(problemas)
    if falhas:
        print(f"{falhas} de {len(diretorios)} DICOMDIRs diferem do pydicom")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
