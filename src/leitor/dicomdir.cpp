#include "dicomdir.h"

#include "charset.h"
#include "erro_leitura.h"
#include "fluxo_arquivo.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include <cstdint>
#include <optional>

namespace mirevo {

namespace {

// A CD of ten thousand images has a directory of a few megabytes; DCMTK
// keeps an object for every element it reads, so a bomb of tiny records is
// cut here.
constexpr std::uint64_t maximo_diretorio = 32u << 20;

std::string sem_preenchimento(const OFString& valor)
{
    std::string s(valor.c_str(), valor.length());
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

std::string bruto(DcmItem& item, const DcmTagKey& tag)
{
    OFString valor;
    if (item.findAndGetOFStringArray(tag, valor).bad()) return {};
    return sem_preenchimento(valor);
}

// What the record's own Specific Character Set says, else the directory's.
struct textos_registro {
    DcmItem& registro;
    const conjunto_caracteres& do_diretorio;
    std::optional<conjunto_caracteres> proprio;

    textos_registro(DcmItem& r, const conjunto_caracteres& d) : registro(r), do_diretorio(d)
    {
        if (registro.tagExists(DCM_SpecificCharacterSet)) proprio.emplace(bruto(registro, DCM_SpecificCharacterSet));
    }
    std::string operator()(const DcmTagKey& tag) const
    {
        return (proprio ? *proprio : do_diretorio).para_utf8(bruto(registro, tag));
    }
};

} // namespace

std::vector<imagem_dicomdir> listar_dicomdir(arquivo_dicom& arquivo, std::size_t maximo)
{
    fluxo_arquivo fluxo(arquivo.descritor(), arquivo.tamanho());
    fluxo.limitar_leitura(maximo_diretorio);
    DcmFileFormat ff;
    ff.transferInit();
    const OFCondition lido = ff.read(fluxo, EXS_Unknown, EGL_noChange, DCM_MaxReadLength);
    ff.transferEnd();
    if (fluxo.esgotado()) throw erro_leitura("o DICOMDIR é grande demais");
    if (lido.bad()) throw erro_leitura("o DICOMDIR está danificado");
    DcmSequenceOfItems* registros = nullptr;
    if (ff.getDataset()->findAndGetSequence(DCM_DirectoryRecordSequence, registros).bad() || registros == nullptr)
        throw erro_leitura("o arquivo não é um DICOMDIR");

    const conjunto_caracteres conjunto(bruto(*ff.getDataset(), DCM_SpecificCharacterSet));
    std::uint32_t pacientes = 0, estudos = 0, series = 0;
    // Directory writers lay the records out depth first: a patient, then
    // each of its studies followed by that study's series, each followed by
    // its images. An image belongs to the records last met above it.
    imagem_dicomdir acima;
    std::vector<imagem_dicomdir> imagens;
    for (unsigned long i = 0; i < registros->card() && imagens.size() < maximo; ++i) {
        DcmItem* registro = registros->getItem(i);
        if (registro == nullptr) continue;
        const std::string tipo = bruto(*registro, DCM_DirectoryRecordType);
        const textos_registro texto(*registro, conjunto);
        if (tipo == "PATIENT") {
            acima = {};
            acima.paciente = ++pacientes;
            acima.nome_paciente = texto(DCM_PatientName);
            acima.id_paciente = texto(DCM_PatientID);
        } else if (tipo == "STUDY") {
            acima.estudo = ++estudos;
            acima.data_estudo = texto(DCM_StudyDate);
            acima.descricao_estudo = texto(DCM_StudyDescription);
            acima.serie = 0;
            acima.modalidade = acima.numero_serie = acima.descricao_serie = {};
        } else if (tipo == "SERIES") {
            acima.serie = ++series;
            acima.modalidade = texto(DCM_Modality);
            acima.numero_serie = texto(DCM_SeriesNumber);
            acima.descricao_serie = texto(DCM_SeriesDescription);
        } else if (tipo == "IMAGE") {
            imagem_dicomdir imagem = acima;
            imagem.arquivo = bruto(*registro, DCM_ReferencedFileID);
            if (imagem.arquivo.empty()) continue;
            imagem.numero_instancia = texto(DCM_InstanceNumber);
            imagens.push_back(std::move(imagem));
        }
    }
    return imagens;
}

} // namespace mirevo
