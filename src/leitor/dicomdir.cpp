#include "dicomdir.h"

#include "erro_leitura.h"
#include "fluxo_arquivo.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include <cstdint>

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

} // namespace

std::vector<std::string> listar_dicomdir(arquivo_dicom& arquivo, std::size_t maximo)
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

    std::vector<std::string> arquivos;
    for (unsigned long i = 0; i < registros->card() && arquivos.size() < maximo; ++i) {
        DcmItem* registro = registros->getItem(i);
        OFString tipo;
        OFString referencia;
        if (registro == nullptr || registro->findAndGetOFString(DCM_DirectoryRecordType, tipo).bad()
            || sem_preenchimento(tipo) != "IMAGE")
            continue;
        if (registro->findAndGetOFStringArray(DCM_ReferencedFileID, referencia).bad()) continue;
        std::string id = sem_preenchimento(referencia);
        if (!id.empty()) arquivos.push_back(std::move(id));
    }
    return arquivos;
}

} // namespace mirevo
