#include "cores.h"

#include "protocolo_leitor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace mirevo {

namespace {

template <typename T>
void ybr_tipado(matriz_pixels& m, int bits, bool parcial)
{
    const double topo = std::ldexp(1.0, bits) - 1;
    const double meio = std::ldexp(1.0, bits - 1);
    const double escala = topo / 255.0;  // studio offsets are given for 8 bits
    auto limitar = [&](double v) { return static_cast<T>(std::clamp(std::nearbyint(v), 0.0, topo)); };
    T* p = reinterpret_cast<T*>(m.dados.data());
    const std::size_t n = m.dados.size() / sizeof(T);
    for (std::size_t i = 0; i + 3 <= n; i += 3) {
        double y = p[i], cb = double(p[i + 1]) - meio, cr = double(p[i + 2]) - meio;
        if (parcial) {
            y = (y - 16 * escala) * 255.0 / 219.0;
            cb *= 255.0 / 224.0;
            cr *= 255.0 / 224.0;
        }
        p[i] = limitar(y + 1.402 * cr);
        p[i + 1] = limitar(y - 0.344136 * cb - 0.714136 * cr);
        p[i + 2] = limitar(y + 1.772 * cb);
    }
}

struct tabela_paleta {
    std::int64_t primeiro = 0;
    int bits = 8;
    std::vector<std::uint16_t> entradas;
};

std::uint16_t ler_u16(const gdcm::DataSet& ds, const gdcm::Tag& tag, std::size_t indice)
{
    const gdcm::ByteValue* bv = ds.FindDataElement(tag) ? ds.GetDataElement(tag).GetByteValue() : nullptr;
    if (bv == nullptr || bv->GetLength() < 2 * (indice + 1))
        throw erro_leitura("a paleta de cores da imagem está ausente ou incompleta");
    std::uint16_t v;
    std::memcpy(&v, bv->GetPointer() + 2 * indice, 2);
    return v;
}

tabela_paleta ler_tabela(const gdcm::DataSet& ds, std::uint16_t elemento, bool indices_com_sinal)
{
    const gdcm::Tag descritor(0x0028, static_cast<std::uint16_t>(0x1101 + elemento));
    const gdcm::Tag dados(0x0028, static_cast<std::uint16_t>(0x1201 + elemento));
    tabela_paleta t;
    const std::uint16_t n_bruto = ler_u16(ds, descritor, 0);
    const std::size_t n = n_bruto == 0 ? 65536 : n_bruto;
    const std::uint16_t primeiro = ler_u16(ds, descritor, 1);
    t.primeiro = indices_com_sinal ? std::int64_t(std::int16_t(primeiro)) : std::int64_t(primeiro);
    t.bits = ler_u16(ds, descritor, 2) <= 8 ? 8 : 16;
    const gdcm::ByteValue* bv = ds.FindDataElement(dados) ? ds.GetDataElement(dados).GetByteValue() : nullptr;
    if (bv == nullptr) throw erro_leitura("a paleta de cores da imagem está ausente ou incompleta");
    const auto* b = reinterpret_cast<const unsigned char*>(bv->GetPointer());
    const std::size_t tamanho = bv->GetLength();
    t.entradas.resize(n);
    if (t.bits == 16 || tamanho >= 2 * n) {
        if (tamanho < 2 * n) throw erro_leitura("a paleta de cores da imagem está ausente ou incompleta");
        for (std::size_t i = 0; i < n; ++i) t.entradas[i] = std::uint16_t(b[2 * i] | b[2 * i + 1] << 8);
        // Some writers put 8-bit entries in the high byte of 16-bit words.
        if (t.bits == 8)
            for (auto& e : t.entradas) e = e > 255 ? std::uint16_t(e >> 8) : e;
    } else {
        if (tamanho < n) throw erro_leitura("a paleta de cores da imagem está ausente ou incompleta");
        for (std::size_t i = 0; i < n; ++i) t.entradas[i] = b[i];
    }
    return t;
}

template <typename T>
void pintar(const matriz_pixels& indices, const std::array<tabela_paleta, 3>& tabelas, matriz_pixels& saida)
{
    T* destino = reinterpret_cast<T*>(saida.dados.data());
    const std::size_t n = indices.total_amostras();
    for (std::size_t i = 0; i < n; ++i) {
        const auto indice = static_cast<std::int64_t>(indices.amostra(i));
        for (std::size_t c = 0; c < 3; ++c) {
            const auto& t = tabelas[c];
            const auto pos = std::clamp<std::int64_t>(indice - t.primeiro, 0, std::int64_t(t.entradas.size()) - 1);
            destino[3 * i + c] = static_cast<T>(t.entradas[std::size_t(pos)]);
        }
    }
}

} // namespace

void ybr_para_rgb(matriz_pixels& m, int bits, bool faixa_parcial)
{
    if (m.tipo == tipo_amostra::u8) ybr_tipado<std::uint8_t>(m, std::min(bits, 8), faixa_parcial);
    else if (m.tipo == tipo_amostra::u16) ybr_tipado<std::uint16_t>(m, std::min(bits, 16), faixa_parcial);
    else throw erro_leitura("cores YBR só são aceitas com amostras de 8 ou 16 bits sem sinal");
}

void expandir_422(matriz_pixels& m)
{
    std::vector<std::byte> saida;
    saida.reserve(m.dados.size() / 2 * 3);
    for (std::size_t i = 0; i + 4 <= m.dados.size(); i += 4) {
        const std::byte y1 = m.dados[i], y2 = m.dados[i + 1], cb = m.dados[i + 2], cr = m.dados[i + 3];
        for (std::byte y : {y1, y2}) {
            saida.push_back(y);
            saida.push_back(cb);
            saida.push_back(cr);
        }
    }
    m.dados = std::move(saida);
}

matriz_pixels aplicar_paleta(const matriz_pixels& indices, const gdcm::DataSet& ds)
{
    const bool com_sinal = indices.tipo == tipo_amostra::i8 || indices.tipo == tipo_amostra::i16
        || indices.tipo == tipo_amostra::i32;
    const std::array<tabela_paleta, 3> tabelas = {ler_tabela(ds, 0, com_sinal), ler_tabela(ds, 1, com_sinal),
                                                   ler_tabela(ds, 2, com_sinal)};
    const bool largas = std::any_of(tabelas.begin(), tabelas.end(), [](const auto& t) { return t.bits == 16; });
    matriz_pixels saida;
    saida.linhas = indices.linhas;
    saida.colunas = indices.colunas;
    saida.quadros = indices.quadros;
    saida.canais = 3;
    saida.tipo = largas ? tipo_amostra::u16 : tipo_amostra::u8;
    saida.dados.assign(indices.total_amostras() * 3 * bytes_por_amostra(saida.tipo), std::byte{});
    if (largas) pintar<std::uint16_t>(indices, tabelas, saida);
    else pintar<std::uint8_t>(indices, tabelas, saida);
    return saida;
}

} // namespace mirevo
