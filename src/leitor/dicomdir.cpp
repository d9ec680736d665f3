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
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

// A text cut at max_texto_dicomdir bytes, never inside a character.
std::string cortado(std::string texto)
{
    if (texto.size() <= max_texto_dicomdir) return texto;
    std::size_t fim = max_texto_dicomdir;
    while (fim > 0 && (static_cast<unsigned char>(texto[fim]) & 0xC0) == 0x80) --fim;
    texto.resize(fim);
    return texto;
}

std::uint32_t ligacao(DcmItem& registro, const DcmTagKey& tag)
{
    Uint32 posicao = 0;
    return registro.findAndGetUint32(tag, posicao).good() ? posicao : 0;
}

// DCMTK remembers where each item's content began in the stream, but keeps
// it to itself (DcmDirectoryRecord only shows it when DCMTK opens the file
// by name, which the locked reader cannot). A member pointer formed in a
// derived class reads it from any item. The item's own header, tag and
// length, takes the 8 bytes before it, and that is where links point.
struct inicio_item : DcmItem {
    static std::uint64_t de(const DcmItem& item)
    {
        constexpr offile_off_t DcmItem::*inicio = &inicio_item::fStartPosition;
        return std::uint64_t(item.*inicio) - 8;
    }
};

enum class nivel { raiz, paciente, estudo, serie };

// Records that belong where they are met but name nothing the tree shows.
bool ignorado(nivel n, std::string_view tipo)
{
    static const std::set<std::string_view, std::less<>> raiz{"HANGING PROTOCOL", "PALETTE", "IMPLANT", "IMPLANT ASSY",
                                                             "IMPLANT GROUP", "TOPIC"};
    static const std::set<std::string_view, std::less<>> estudo{"FILM SESSION", "VISIT", "RESULTS",
                                                               "STUDY COMPONENT"};
    if (tipo == "PRIVATE") return true;
    switch (n) {
    case nivel::raiz: return raiz.contains(tipo);
    case nivel::paciente: return tipo == "HL7 STRUC DOC";
    case nivel::estudo: return estudo.contains(tipo);
    case nivel::serie: return false;
    }
    return false;
}

// The level a record of this type opens, for the three that hold others.
std::optional<nivel> nivel_aberto(std::string_view tipo)
{
    if (tipo == "PATIENT") return nivel::paciente;
    if (tipo == "STUDY") return nivel::estudo;
    if (tipo == "SERIES") return nivel::serie;
    return std::nullopt;
}

class leitura_diretorio {
public:
    leitura_diretorio(DcmDataset& ds, DcmSequenceOfItems& registros, std::size_t maximo)
        : conjunto_(bruto(ds, DCM_SpecificCharacterSet)), maximo_(maximo)
    {
        // One pass over the sequence: DCMTK's getItem(i) starts from the
        // first item each time.
        bool ligado = false;
        for (DcmObject* o = registros.nextInContainer(nullptr); o != nullptr; o = registros.nextInContainer(o)) {
            auto* registro = static_cast<DcmItem*>(o);
            ordem_.push_back(registro);
            posicoes_.emplace(inicio_item::de(*registro), registro);
            ligado = ligado || ligacao(*registro, DCM_OffsetOfTheNextDirectoryRecord) != 0
                     || ligacao(*registro, DCM_OffsetOfReferencedLowerLevelDirectoryEntity) != 0;
        }
        const std::uint32_t primeiro = ligacao(ds, DCM_OffsetOfTheFirstDirectoryRecordOfTheRootDirectoryEntity);
        if (primeiro != 0) cadeia(nivel::raiz, primeiro, 0);
        else if (ligado && !ordem_.empty()) cadeia(nivel::raiz, inicio_item::de(*ordem_.front()), 0);
        else em_ordem();
        if (falhou_) saida_.falha = "Alguns registros do DICOMDIR ficaram de fora da lista: as ligações entre eles "
                                    "estão danificadas.";
    }

    dicomdir_lido resultado() && { return std::move(saida_); }

private:
    // The records linked one after the other from `posicao`, each followed
    // by those it links below itself.
    void cadeia(nivel n, std::uint64_t posicao, std::uint32_t acima)
    {
        while (posicao != 0) {
            const auto achado = posicoes_.find(posicao);
            // Met again at the same level, a record closes a loop; a record
            // wrongly linked from another level may still have its own place.
            if (achado == posicoes_.end() || !visitados_.insert(posicao * 4 + std::uint64_t(n)).second) {
                falhou_ = true;
                return;
            }
            DcmItem& registro = *achado->second;
            const std::uint32_t colocado = colocar(n, registro, acima);
            if (colocado != 0 && n != nivel::serie)
                cadeia(nivel(int(n) + 1), ligacao(registro, DCM_OffsetOfReferencedLowerLevelDirectoryEntity), colocado);
            posicao = ligacao(registro, DCM_OffsetOfTheNextDirectoryRecord);
        }
    }

    // Writers that leave every link at zero lay the records out depth first:
    // a record belongs to the ones last met above it.
    void em_ordem()
    {
        std::uint32_t acima[3] = {0, 0, 0};
        for (DcmItem* registro : ordem_) {
            const auto aberto = nivel_aberto(bruto(*registro, DCM_DirectoryRecordType));
            const nivel n = aberto ? nivel(int(*aberto) - 1) : nivel::serie;
            const std::uint32_t colocado = colocar(n, *registro, n == nivel::raiz ? 0 : acima[int(n) - 1]);
            if (aberto && colocado != 0) {
                acima[int(n)] = colocado;
                for (int k = int(n) + 1; k < 3; ++k) acima[k] = 0;
            }
        }
    }

    // Adds the record met at level `n` below record `acima` of the level
    // above; its index in its level (from 1), or 0 when it was left out.
    std::uint32_t colocar(nivel n, DcmItem& registro, std::uint32_t acima)
    {
        const std::string tipo = bruto(registro, DCM_DirectoryRecordType);
        const auto aberto = nivel_aberto(tipo);
        if (ignorado(n, tipo)) return 0;
        const bool no_lugar = n == nivel::serie ? !aberto : aberto && int(*aberto) == int(n) + 1;
        if (!no_lugar) {
            falhou_ = true;
            return 0;
        }
        const textos_registro texto(registro, conjunto_);
        switch (n) {
        case nivel::raiz: return acrescentar(saida_.pacientes, {cortado(texto(DCM_PatientName)), cortado(texto(DCM_PatientID))});
        case nivel::paciente:
            return acrescentar(saida_.estudos, {acima, cortado(texto(DCM_StudyDate)), cortado(texto(DCM_StudyDescription))});
        case nivel::estudo:
            return acrescentar(saida_.series, {acima, cortado(texto(DCM_Modality)), cortado(texto(DCM_SeriesNumber)),
                                               cortado(texto(DCM_SeriesDescription))});
        case nivel::serie: {
            std::string arquivo = bruto(registro, DCM_ReferencedFileID);
            // Nothing to open, or no name a CD could hold.
            if (arquivo.empty() || arquivo.size() > max_texto_dicomdir) return 0;
            return acrescentar(saida_.registros,
                               {acima, cortado(tipo), std::move(arquivo), cortado(texto(DCM_InstanceNumber))});
        }
        }
        return 0;
    }

    template <typename T>
    std::uint32_t acrescentar(std::vector<T>& nivel, T registro)
    {
        if (nivel.size() >= maximo_) {
            saida_.limitado = true;
            return 0;
        }
        nivel.push_back(std::move(registro));
        return std::uint32_t(nivel.size());
    }

    const conjunto_caracteres conjunto_;
    const std::size_t maximo_;
    std::vector<DcmItem*> ordem_;
    std::unordered_map<std::uint64_t, DcmItem*> posicoes_;
    std::unordered_set<std::uint64_t> visitados_;
    bool falhou_ = false;
    dicomdir_lido saida_;
};

} // namespace

dicomdir_lido listar_dicomdir(arquivo_dicom& arquivo, std::size_t maximo)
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
    return leitura_diretorio(*ff.getDataset(), *registros, maximo).resultado();
}

} // namespace mirevo
