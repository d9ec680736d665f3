"""What pydicom 2.3 makes of a file, in the terms the viewer shows it: the
samples of a frame after the colour conversions our reader makes, and the
text of the summary box. Samples come from pydicom's numpy handler for
native data, GDCM for compressed data and pydicom's own RLE decoder: another
parse of the file and, but for JPEG 2000 (OpenJPEG on both sides), other
decoders than DCMTK's."""

import itertools
import warnings

import gdcm
import pydicom
from pydicom import config
from pydicom.encaps import generate_pixel_data_frame
from pydicom.multival import MultiValue
from pydicom.pixel_data_handlers import gdcm_handler, numpy_handler, rle_handler
from pydicom.pixel_data_handlers.util import apply_color_lut, convert_color_space

config.pixel_data_handlers = [numpy_handler, gdcm_handler, rle_handler]
# Warnings of pydicom and GDCM (OpenJPEG's come through GDCM) would only
# repeat what the comparison reports; GDCM's libjpeg still prints its own
# lines as it tries each precision. One filter for every thread:
# catch_warnings is not safe across threads.
warnings.simplefilter("ignore")
gdcm.Trace.WarningOff()
gdcm.Trace.ErrorOff()

ELEMENTOS_PIXEL = ("PixelData", "FloatPixelData", "DoubleFloatPixelData")

SINTAXES_JPEG = {"1.2.840.10008.1.2.4.50", "1.2.840.10008.1.2.4.51",
                 "1.2.840.10008.1.2.4.57", "1.2.840.10008.1.2.4.70"}
SINTAXES_J2K = {"1.2.840.10008.1.2.4.90", "1.2.840.10008.1.2.4.91",
                "1.2.840.10008.1.2.4.201", "1.2.840.10008.1.2.4.202",
                "1.2.840.10008.1.2.4.203"}

# Frame headers of lossless, hierarchical and arithmetic JPEG: their colours
# follow the declaration.
OUTROS_QUADROS_JPEG = {0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF}

# The summary box's rows: label and keyword; None is a separator line.
LINHAS_RESUMO = (
    ("Paciente", "PatientName"),
    ("ID", "PatientID"),
    ("Data Nasc.", "PatientBirthDate"),
    ("Sexo", "PatientSex"),
    None,
    ("Modalidade", "Modality"),
    ("Data Exame", "ContentDate"),
    ("Descrição", "StudyDescription"),
    ("Hospital", "InstitutionName"),
    None,
    ("Resolução", "Rows"),
    ("Espaçamento", "PixelSpacing"),
    ("Espessura", "SliceThickness"),
    ("KV (Tensão)", "KVP"),
    ("Exposição", "Exposure"),
)
LIMITE_RESUMO = 1024  # characters of one value in the box

# Shown as spaces: C0 and C1 controls, DEL, the Arabic letter mark, the
# left-to-right and right-to-left marks, the line and paragraph separators,
# and the bidirectional embeddings, overrides and isolates.
CONTROLES = ({chr(c) for c in range(0x20)} | {chr(c) for c in range(0x7F, 0xA0)}
             | {"\u061C", "\u200E", "\u200F"} | {chr(c) for c in range(0x2028, 0x202F)}
             | {chr(c) for c in range(0x2066, 0x206A)})


def ler(caminho):
    """The data set, as tolerant a read as pydicom offers; None when it
    cannot read the file at all."""
    try:
        return pydicom.dcmread(caminho, force=True)
    except Exception:
        return None


def tem_imagem(ds):
    return ds is not None and any(e in ds for e in ELEMENTOS_PIXEL)


def quadros(ds):
    return int(ds.get("NumberOfFrames") or 1)


def _jpeg_diz_ycbcr(fluxo):
    """What a lossy JPEG stream says of its colours, as the README has the
    reader follow it: an Adobe marker, then a JFIF marker, then component
    identifiers 'R' 'G' 'B', then subsampled chroma. None when it says
    nothing."""
    adobe = None
    jfif = False
    i = 2
    while i + 4 <= len(fluxo) and fluxo[i] == 0xFF:
        marcador = fluxo[i + 1]
        if marcador == 0xFF:
            i += 1
            continue
        tamanho = fluxo[i + 2] << 8 | fluxo[i + 3]
        corpo = fluxo[i + 4:i + 2 + tamanho]
        if marcador == 0xE0 and corpo.startswith(b"JFIF\0"):
            jfif = True
        elif marcador == 0xEE and corpo.startswith(b"Adobe") and len(corpo) >= 12:
            adobe = corpo[11]
        elif marcador in (0xC0, 0xC1, 0xC2):
            if adobe is not None:
                return adobe != 0
            if jfif:
                return True
            if corpo[6:7] + corpo[9:10] + corpo[12:13] == b"RGB":
                return False
            if not corpo[7] == corpo[10] == corpo[13]:
                return True
            return None
        elif marcador == 0xDA or marcador in OUTROS_QUADROS_JPEG:
            return None
        i += 2 + tamanho
    return None


def _decodificado_em_ybr(ds, quadro):
    """Whether pydicom hands back this three-channel frame in YCbCr, where
    our reader gives RGB."""
    pi = ds.PhotometricInterpretation
    declarado = pi in ("YBR_FULL", "YBR_FULL_422")
    sintaxe = ds.file_meta.TransferSyntaxUID
    if sintaxe in SINTAXES_J2K:
        # The decoder itself undoes the colour transforms (YBR_ICT, YBR_RCT).
        return declarado
    if sintaxe in SINTAXES_JPEG:
        # GDCM leaves a JPEG stream's components as they are coded.
        fluxos = generate_pixel_data_frame(ds.PixelData, quadros(ds))
        dito = _jpeg_diz_ycbcr(next(itertools.islice(fluxos, quadro - 1, None)))
        return declarado if dito is None else dito
    if pi.startswith("YBR_PARTIAL"):
        raise ValueError("pydicom não converte " + pi + " para RGB")
    return declarado


def amostras(ds, quadro):
    """Frame `quadro` (1-based) as our reader should give it: rows x columns,
    or rows x columns x 3 in RGB."""
    todos = ds.pixel_array
    arranjo = todos[quadro - 1] if quadros(ds) > 1 else todos
    if ds.PhotometricInterpretation == "PALETTE COLOR":
        return apply_color_lut(arranjo, ds)
    if arranjo.ndim == 3 and _decodificado_em_ybr(ds, quadro):
        return convert_color_space(arranjo, "YBR_FULL", "RGB")
    return arranjo


def _exibivel(texto):
    texto = "".join(" " if c in CONTROLES else c for c in texto)
    return texto if len(texto) <= LIMITE_RESUMO else texto[:LIMITE_RESUMO] + "…"


def _texto(valor):
    # DS, IS, dates and names keep the text they were read from; a name
    # drops its empty trailing groups.
    return "" if valor is None else str(valor)


def _valor(ds, palavra):
    if palavra not in ds:
        return "N/A"
    valor = ds[palavra].value
    if isinstance(valor, MultiValue):
        return _exibivel("\\".join(_texto(v) for v in valor))
    return _exibivel(_texto(valor))


def resumo(ds):
    """The summary box's text for this data set."""
    texto = "--- DADOS DO EXAME ---\n\n"
    for linha in LINHAS_RESUMO:
        if linha is None:
            texto += "-" * 22 + "\n"
            continue
        rotulo, palavra = linha
        valor = _valor(ds, palavra)
        if palavra == "Rows":
            valor += " x " + _valor(ds, "Columns")
        texto += f"{rotulo}: {valor}\n"
    return texto
