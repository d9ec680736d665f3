#include "decodificador.h"

#include "charset.h"
#include "dados_pixel.h"
#include "elementos.h"
#include "erro_leitura.h"
#include "fluxo_arquivo.h"
#include "forma_conjunto.h"
#include "nucleos.h"
#include "pixels.h"
#include "tipo_sem_imagem.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcerror.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcrledrg.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpls/djdecode.h>
#include <dcmtk/oflog/oflog.h>

#include <cstring>
#include <mutex>
#include <unistd.h>

namespace mirevo {

namespace {

// Bytes DCMTK may read (not skip) while parsing the elements before the
// pixels. It keeps an object of about a hundred bytes for every element
// and item, so millions of empty items in a few megabytes would otherwise
// take gigabytes; real headers, even of thousands of frames, stay far
// below this.
constexpr std::uint64_t maximo_metadados = 16u << 20;

bool tem_preambulo_dicom(const arquivo_dicom& arquivo)
{
    char bytes[4] = {};
    return ::pread(arquivo.descritor(), bytes, 4, 128) == 4 && std::string_view(bytes, 4) == "DICM";
}

std::string sintaxe_declarada(DcmFileFormat& ff)
{
    OFString uid;
    if (ff.getMetaInfo() == nullptr || ff.getMetaInfo()->findAndGetOFString(DCM_TransferSyntaxUID, uid).bad()) return {};
    std::string s = uid.c_str();
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// A file without the preamble is taken for DICOM only when it parses and
// holds at least one element the dictionary knows.
bool parece_dicom(const arquivo_dicom& arquivo, DcmDataset& ds, bool lido)
{
    if (tem_preambulo_dicom(arquivo)) return true;
    if (!lido) return false;
    for (unsigned long i = 0; i < ds.card(); ++i) {
        DcmTag tag = ds.getElement(i)->getTag();
        if (!tag.isPrivate() && std::strcmp(tag.getTagName(), DcmTag_ERROR_TagName) != 0) return true;
    }
    return false;
}

} // namespace

void preparar_motor()
{
    static std::once_flag feito;
    std::call_once(feito, [] {
        // Nothing may be written once the reader is locked, and DCMTK's
        // warnings about odd files would go to stderr.
        OFLog::configure(OFLogger::OFF_LOG_LEVEL);
        if (!dcmDataDict.isDictionaryLoaded())
            throw erro_leitura("não foi possível carregar o dicionário de dados DICOM");
        // Colour is left as coded: the reader decides from the stream and
        // the declaration, and converts once.
        DJDecoderRegistration::registerCodecs(EDC_never, EUC_never);
        DJLSDecoderRegistration::registerCodecs();
        DcmRLEDecoderRegistration::registerCodecs();
        // Files whose data set is not encoded as their meta group says.
        dcmAutoDetectDatasetXfer.set(OFTrue);
        // Elements some converters store as UN although the dictionary
        // knows them (a name, a modality, the pixel spacing) are read as
        // what they are, as other toolkits do.
        dcmEnableUnknownVRConversion.set(OFTrue);
    });
    // Character set modules are loaded from disk on first use, per thread.
    abrir_conversores();
    nucleos_decodificacao();
}

arquivo_dicom abrir_arquivo_dicom(const std::string& caminho)
{
    return arquivo_dicom(caminho);
}

namespace {

// The file parsed up to its pixels, which only the frame asked for is read
// from afterwards.
struct arquivo_analisado {
    fluxo_arquivo fluxo;  // outlives the data set parsed from it
    DcmFileFormat ff;
    explicit arquivo_analisado(const arquivo_dicom& arquivo) : fluxo(arquivo.descritor(), arquivo.tamanho()) {}
    DcmDataset& ds() { return *ff.getDataset(); }
};

void analisar(arquivo_dicom& arquivo, arquivo_analisado& a)
{
    fluxo_arquivo& fluxo = a.fluxo;
    DcmFileFormat& ff = a.ff;
    DcmDataset& ds = a.ds();
    fluxo.limitar_leitura(maximo_metadados);
    // DCMTK takes the meta group's word for the data set's VR form.
    const auto forma = forma_divergente(arquivo);
    if (forma) ff.setReadMode(ERM_metaOnly);
    ff.transferInit();
    // Parsing stops before the pixels.
    OFCondition lido = ff.readUntilTag(fluxo, EXS_Unknown, EGL_noChange, DCM_MaxReadLength, DCM_FloatPixelData);
    ff.transferEnd();
    if (forma && lido.good()) {
        ds.transferInit();
        lido = ds.readUntilTag(fluxo, *forma, EGL_noChange, DCM_MaxReadLength, DCM_FloatPixelData);
        ds.transferEnd();
    }
    if (fluxo.esgotado()) throw erro_leitura("o arquivo está danificado: cabeçalho grande demais");
    fluxo.limitar_leitura(UINT64_MAX);
    if (!parece_dicom(arquivo, ds, lido.good())) throw erro_leitura("o arquivo não é um DICOM válido");
    // Damaged (or cut) before the pixels.
    if (lido.bad())
        throw erro_leitura(lido == EC_StreamNotifyClient || fluxo.faltaram_bytes() ? "o arquivo está incompleto"
                                                                                  : "o arquivo está danificado");
}

conjunto_exame elementos_de(DcmDataset& ds)
{
    // The raw value, taken whole: DCMTK's value-by-value accessors recount
    // the values for each one, which a list of a million values turns into
    // minutes.
    DcmElement* elemento_conjunto = nullptr;
    char* texto_conjunto = nullptr;
    Uint32 tamanho_conjunto = 0;
    if (ds.findAndGetElement(DCM_SpecificCharacterSet, elemento_conjunto).bad()
        || elemento_conjunto->getString(texto_conjunto, tamanho_conjunto).bad() || texto_conjunto == nullptr)
        tamanho_conjunto = 0;
    const conjunto_caracteres conjunto(std::string_view(texto_conjunto, tamanho_conjunto));
    return ler_elementos(ds, conjunto);
}

} // namespace

exame_lido decodificar(arquivo_dicom& arquivo, std::uint32_t quadro)
{
    arquivo_analisado a(arquivo);
    analisar(arquivo, a);
    DcmDataset& ds = a.ds();
    exame_lido exame;
    exame.ds = elementos_de(ds);
    const bool inflando = DcmXfer(ds.getOriginalXfer()).getStreamCompression() != ESC_none;
    try {
        exame.pixels = decodificar_quadro(ds, sintaxe_declarada(a.ff), a.fluxo, quadro, !inflando);
    } catch (const erro_sem_imagem&) {
        OFString classe;
        if (ds.findAndGetOFString(DCM_SOPClassUID, classe).bad() && a.ff.getMetaInfo() != nullptr)
            a.ff.getMetaInfo()->findAndGetOFString(DCM_MediaStorageSOPClassUID, classe);
        throw erro_leitura(mensagem_sem_imagem(classe.c_str()));
    }
    return exame;
}

conjunto_exame ler_cabecalho(arquivo_dicom& arquivo)
{
    arquivo_analisado a(arquivo);
    analisar(arquivo, a);
    return elementos_de(a.ds());
}

exame_lido decodificar_arquivo(const std::string& caminho, std::uint32_t quadro)
{
    preparar_motor();
    arquivo_dicom arquivo = abrir_arquivo_dicom(caminho);
    return decodificar(arquivo, quadro);
}

} // namespace mirevo
