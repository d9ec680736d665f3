#include "elementos.h"

#include "charset.h"
#include "protocolo_leitor.h"

#include <gdcmDataSetHelper.h>
#include <gdcmDict.h>
#include <gdcmDicts.h>
#include <gdcmGlobal.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace mirevo {

namespace {

bool texto_com_repertorio(gdcm::VR vr)
{
    return vr == gdcm::VR::PN || vr == gdcm::VR::LO || vr == gdcm::VR::SH || vr == gdcm::VR::LT
        || vr == gdcm::VR::ST || vr == gdcm::VR::UT || vr == gdcm::VR::UC;
}

bool valor_unico(gdcm::VR vr)
{
    return vr == gdcm::VR::LT || vr == gdcm::VR::ST || vr == gdcm::VR::UT || vr == gdcm::VR::UR;
}

bool ignorado(gdcm::VR vr)
{
    return vr == gdcm::VR::SQ || vr == gdcm::VR::UN || vr == gdcm::VR::INVALID
        || (vr & (gdcm::VR::OB | gdcm::VR::OW | gdcm::VR::OF | gdcm::VR::OD | gdcm::VR::OL | gdcm::VR::OV));
}

// DICOM pads values with trailing spaces (NULs for UIDs); leading spaces
// carry no meaning either, except in free text and names.
std::string aparar_valores(std::string_view texto, gdcm::VR vr)
{
    const bool aparar_inicio = !texto_com_repertorio(vr);
    auto aparar = [&](std::string_view v) {
        while (!v.empty() && (v.back() == ' ' || v.back() == '\0')) v.remove_suffix(1);
        while (aparar_inicio && !v.empty() && v.front() == ' ') v.remove_prefix(1);
        return v;
    };
    if (valor_unico(vr)) return std::string(aparar(texto));
    std::string saida;
    for (;;) {
        const auto barra = texto.find('\\');
        saida.append(aparar(texto.substr(0, barra)));
        if (barra == std::string_view::npos) return saida;
        saida.push_back('\\');
        texto.remove_prefix(barra + 1);
    }
}

template <typename T>
void anexar_numeros(std::string& saida, const char* dados, std::size_t tamanho)
{
    for (std::size_t i = 0; i + sizeof(T) <= tamanho; i += sizeof(T)) {
        T v;
        std::memcpy(&v, dados + i, sizeof(T));
        if (!saida.empty()) saida.push_back('\\');
        char texto[64];
        const auto [fim, erro] = std::to_chars(texto, texto + sizeof texto, v);
        if (erro == std::errc()) saida.append(texto, fim);
    }
}

// Attribute tags are written as DICOM's JSON form does: eight hex digits.
void anexar_tags(std::string& saida, const char* dados, std::size_t tamanho)
{
    for (std::size_t i = 0; i + 4 <= tamanho; i += 4) {
        std::uint16_t grupo, elemento;
        std::memcpy(&grupo, dados + i, 2);
        std::memcpy(&elemento, dados + i + 2, 2);
        if (!saida.empty()) saida.push_back('\\');
        char texto[16];
        std::snprintf(texto, sizeof texto, "%04X%04X", unsigned(grupo), unsigned(elemento));
        saida.append(texto);
    }
}

std::string texto_binario(gdcm::VR vr, const char* dados, std::size_t tamanho)
{
    std::string saida;
    switch (vr) {
    case gdcm::VR::US: anexar_numeros<std::uint16_t>(saida, dados, tamanho); break;
    case gdcm::VR::SS: anexar_numeros<std::int16_t>(saida, dados, tamanho); break;
    case gdcm::VR::UL: anexar_numeros<std::uint32_t>(saida, dados, tamanho); break;
    case gdcm::VR::SL: anexar_numeros<std::int32_t>(saida, dados, tamanho); break;
    case gdcm::VR::UV: anexar_numeros<std::uint64_t>(saida, dados, tamanho); break;
    case gdcm::VR::SV: anexar_numeros<std::int64_t>(saida, dados, tamanho); break;
    case gdcm::VR::FL: anexar_numeros<float>(saida, dados, tamanho); break;
    case gdcm::VR::FD: anexar_numeros<double>(saida, dados, tamanho); break;
    case gdcm::VR::AT: anexar_tags(saida, dados, tamanho); break;
    default: break;
    }
    return saida;
}

std::string_view bytes_de(const gdcm::DataElement& de)
{
    const gdcm::ByteValue* bv = de.GetByteValue();
    if (bv == nullptr || bv->GetPointer() == nullptr) return {};
    return {bv->GetPointer(), bv->GetLength()};
}

} // namespace

conjunto_exame ler_elementos(const gdcm::File& arquivo)
{
    const gdcm::DataSet& ds = arquivo.GetDataSet();
    const gdcm::Dicts& dicionarios = gdcm::Global::GetInstance().GetDicts();
    const gdcm::Tag tag_conjunto(0x0008, 0x0005);
    const std::string_view conjunto = ds.FindDataElement(tag_conjunto) ? bytes_de(ds.GetDataElement(tag_conjunto))
                                                                         : std::string_view{};
    const std::size_t maximo_valor = limites_protocolo{}.max_valor;

    conjunto_exame saida;
    for (const gdcm::DataElement& de : ds.GetDES()) {
        const gdcm::Tag& tag = de.GetTag();
        if (tag.IsPrivate() || tag.IsGroupLength() || tag == gdcm::Tag(0x7fe0, 0x0010)) continue;
        const char* palavra = dicionarios.GetDictEntry(tag).GetKeyword();
        if (palavra == nullptr || *palavra == '\0') continue;
        const gdcm::VR vr = gdcm::DataSetHelper::ComputeVR(arquivo, ds, tag);
        if (ignorado(vr)) continue;

        const std::string_view bytes = bytes_de(de);
        std::string valor;
        if (vr & gdcm::VR::VRBINARY)
            valor = texto_binario(vr, bytes.data(), bytes.size());
        else
            valor = aparar_valores(texto_para_utf8(bytes, texto_com_repertorio(vr) ? conjunto : std::string_view{}), vr);
        // The viewer refuses an answer with an oversized value; such an
        // element is of no use on screen anyway.
        if (valor.size() <= maximo_valor) saida.definir(palavra, std::move(valor));
    }
    return saida;
}

} // namespace mirevo
