#include "elementos.h"

#include "protocolo_leitor.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dctag.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

namespace mirevo {

namespace {

bool texto_com_repertorio(DcmEVR vr)
{
    return vr == EVR_PN || vr == EVR_LO || vr == EVR_SH || vr == EVR_LT || vr == EVR_ST || vr == EVR_UT
        || vr == EVR_UC;
}

bool valor_unico(DcmEVR vr)
{
    return vr == EVR_LT || vr == EVR_ST || vr == EVR_UT || vr == EVR_UR;
}

bool texto(DcmEVR vr)
{
    switch (vr) {
    case EVR_AE: case EVR_AS: case EVR_CS: case EVR_DA: case EVR_DS: case EVR_DT: case EVR_IS:
    case EVR_LO: case EVR_LT: case EVR_PN: case EVR_SH: case EVR_ST: case EVR_TM: case EVR_UC:
    case EVR_UI: case EVR_UR: case EVR_UT:
        return true;
    default:
        return false;
    }
}

// DICOM pads values with trailing spaces (NULs for UIDs); leading spaces
// carry no meaning either, except in free text and names.
std::string aparar_valores(std::string_view valor, DcmEVR vr)
{
    const bool aparar_inicio = !texto_com_repertorio(vr);
    auto aparar = [&](std::string_view v) {
        while (!v.empty() && (v.back() == ' ' || v.back() == '\0')) v.remove_suffix(1);
        while (aparar_inicio && !v.empty() && v.front() == ' ') v.remove_prefix(1);
        // A name's empty trailing component groups (ideographic, phonetic)
        // say nothing; empty middle ones keep the later groups in place.
        while (vr == EVR_PN && !v.empty() && v.back() == '=') v.remove_suffix(1);
        return v;
    };
    if (valor_unico(vr)) return std::string(aparar(valor));
    std::string saida;
    for (;;) {
        const auto barra = valor.find('\\');
        saida.append(aparar(valor.substr(0, barra)));
        if (barra == std::string_view::npos) return saida;
        saida.push_back('\\');
        valor.remove_prefix(barra + 1);
    }
}

template <typename T>
void anexar_numeros(std::string& saida, const T* valores, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (!saida.empty()) saida.push_back('\\');
        char numero[64];
        const auto [fim, erro] = std::to_chars(numero, numero + sizeof numero, valores[i]);
        if (erro == std::errc()) saida.append(numero, fim);
    }
}

// Attribute tags are written as DICOM's JSON form does: eight hex digits.
void anexar_tags(std::string& saida, const Uint16* pares, std::size_t n)
{
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        if (!saida.empty()) saida.push_back('\\');
        char numero[16];
        std::snprintf(numero, sizeof numero, "%04X%04X", unsigned(pares[i]), unsigned(pares[i + 1]));
        saida.append(numero);
    }
}

template <typename T, typename F>
std::string numeros(DcmElement& e, F obter)
{
    T* valores = nullptr;
    std::string saida;
    if ((e.*obter)(valores).good() && valores != nullptr) anexar_numeros(saida, valores, e.getLength() / sizeof(T));
    return saida;
}

// Binary numbers in decimal; an empty optional for a VR that is skipped.
bool texto_binario(DcmElement& e, DcmEVR vr, std::string& saida)
{
    switch (vr) {
    case EVR_US: case EVR_xs: saida = numeros<Uint16>(e, &DcmElement::getUint16Array); return true;
    case EVR_SS: saida = numeros<Sint16>(e, &DcmElement::getSint16Array); return true;
    case EVR_UL: case EVR_up: saida = numeros<Uint32>(e, &DcmElement::getUint32Array); return true;
    case EVR_SL: saida = numeros<Sint32>(e, &DcmElement::getSint32Array); return true;
    case EVR_UV: saida = numeros<Uint64>(e, &DcmElement::getUint64Array); return true;
    case EVR_SV: saida = numeros<Sint64>(e, &DcmElement::getSint64Array); return true;
    case EVR_FL: saida = numeros<Float32>(e, &DcmElement::getFloat32Array); return true;
    case EVR_FD: saida = numeros<Float64>(e, &DcmElement::getFloat64Array); return true;
    case EVR_AT: {
        Uint16* pares = nullptr;
        if (e.getUint16Array(pares).good() && pares != nullptr) anexar_tags(saida, pares, e.getLength() / 2);
        return true;
    }
    default:
        return false;
    }
}

// The LUT Descriptor of a VOI LUT: entries (0 for 65,536), first mapped
// value, bits per entry (8 to 16; older files use the values between).
// Empty when it is not three values.
std::optional<std::uint32_t> entradas_lut(DcmElement& descritor)
{
    Uint16* d = nullptr;
    if (descritor.getLength() != 3 * sizeof(Uint16) || descritor.getUint16Array(d).bad() || d == nullptr)
        return std::nullopt;
    if (d[2] < 8 || d[2] > 16) return std::nullopt;
    return d[0] == 0 ? 65536u : d[0];
}

// The display window a file may give as a table instead of a centre and
// width; only the first is offered, as for windows. DCMTK loads the data
// only when asked for it, so its length is checked against the descriptor
// first: a table that claims gigabytes is left on disk, and only disables
// the file's own window.
void ler_lut_voi(DcmDataset& ds, const conjunto_caracteres& conjunto, conjunto_exame& saida)
{
    DcmItem* item = nullptr;
    if (ds.findAndGetSequenceItem(DCM_VOILUTSequence, item, 0).bad() || item == nullptr) return;
    DcmElement* descritor = nullptr;
    DcmElement* dados = nullptr;
    if (item->findAndGetElement(DCM_LUTDescriptor, descritor).bad() || item->findAndGetElement(DCM_LUTData, dados).bad())
        return;
    const auto entradas = entradas_lut(*descritor);
    if (!entradas || dados->getLength() != *entradas * sizeof(Uint16)) return;
    const std::string texto_descritor = numeros<Uint16>(*descritor, &DcmElement::getUint16Array);
    const std::string texto_dados = numeros<Uint16>(*dados, &DcmElement::getUint16Array);
    if (texto_descritor.empty() || texto_dados.empty()) return;
    saida.definir("VOILUTDescriptor", texto_descritor);
    saida.definir("VOILUTData", texto_dados);
    const char* explicacao = nullptr;
    if (item->findAndGetString(DCM_LUTExplanation, explicacao).good() && explicacao != nullptr)
        saida.definir("VOILUTExplanation", aparar_valores(conjunto.para_utf8(explicacao), EVR_LO));
}

} // namespace

conjunto_exame ler_elementos(DcmDataset& ds, const conjunto_caracteres& conjunto)
{
    const std::size_t maximo_valor = limites_protocolo{}.max_valor;
    const conjunto_caracteres sem_repertorio("");
    conjunto_exame saida;
    for (unsigned long i = 0; i < ds.card(); ++i) {
        DcmElement* e = ds.getElement(i);
        if (e == nullptr) continue;
        DcmTag tag = e->getTag();
        if (tag.isPrivate() || tag.getElement() == 0 || tag.getGroup() == 0x7fe0) continue;
        // The viewer refuses an answer with an oversized value; such an
        // element is of no use on screen anyway, and is never loaded.
        if (e->getLength() > maximo_valor) continue;
        // An element the viewer cannot name is one it does not use: it must
        // never cost the whole file.
        const char* palavra = tag.getTagName();
        if (palavra == nullptr || std::strcmp(palavra, DcmTag_ERROR_TagName) == 0 || !palavra_chave_valida(palavra))
            continue;
        const DcmEVR vr = e->ident();

        std::string valor;
        if (texto(vr)) {
            char* bytes = nullptr;
            Uint32 tamanho = 0;
            if (e->getString(bytes, tamanho).bad()) continue;
            const std::string_view bruto(bytes != nullptr ? bytes : "", bytes != nullptr ? tamanho : 0);
            valor = aparar_valores((texto_com_repertorio(vr) ? conjunto : sem_repertorio).para_utf8(bruto), vr);
        } else if (!texto_binario(*e, vr, valor)) {
            continue;
        }
        if (valor.size() <= maximo_valor) saida.definir(palavra, std::move(valor));
    }
    ler_lut_voi(ds, conjunto, saida);
    return saida;
}

} // namespace mirevo
