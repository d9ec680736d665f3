/*
 * Turns pixel samples that are not stored as RGB into interleaved RGB triplets. Luminance and
 * chroma data is handled inside the matrix it arrives in, while palette indices produce a new
 * matrix of three channels. Subsampled data needs two calls in order: expandir_422 first, which
 * leaves it YBR, then ybr_para_rgb. For palettes, the three tables are read and checked before any
 * output is allocated, and their depth picks the output sample type. Damaged colour data ends in
 * erro_leitura.
 */
#include "cores.h"

#include "erro_leitura.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcelem.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace mirevo {

namespace {

// Each triplet is copied to doubles before its slots are overwritten, which is what makes the
// in-place conversion work. Trailing samples that do not fill a triplet stay as they are.
template <typename T>
void ybr_tipado(matriz_pixels& m, int bits, bool parcial)
{
    const double topo = std::ldexp(1.0, bits) - 1;
    const double meio = std::ldexp(1.0, bits - 1);
    // With 12 bits, topo is 4095 and escala about 16.06, so the black offset of 16 becomes about
    // 257.
    const double escala = topo / 255.0;  // studio offsets are given for 8 bits
    auto limitar = [&](double v) { return static_cast<T>(std::clamp(std::nearbyint(v), 0.0, topo)); };
    T* p = reinterpret_cast<T*>(m.dados.data());
    const std::size_t n = m.dados.size() / sizeof(T);
    for (std::size_t i = 0; i + 3 <= n; i += 3) {
        double y = p[i], cb = double(p[i + 1]) - meio, cr = double(p[i + 2]) - meio;
        if (parcial) {
            // Stretches studio luma to the full range: at 8 bits, 16 gives 0 and 235 gives (235 -
            // 16) * 255 / 219 = 255.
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

[[noreturn]] void paleta_ausente()
{
    throw erro_leitura("o arquivo está danificado: a paleta de cores está ausente ou incompleta");
}

// The descriptor's three values; its VR is US or SS by the pixel
// representation, and only the bits matter.
std::array<std::uint16_t, 3> ler_descritor(DcmDataset& ds, const DcmTagKey& tag)
{
    DcmElement* e = nullptr;
    if (ds.findAndGetElement(tag, e).bad() || e == nullptr || e->getLength() < 6) paleta_ausente();
    std::array<std::uint16_t, 3> v{};
    for (unsigned long i = 0; i < 3; ++i) {
        Uint16 u = 0;
        Sint16 s = 0;
        if (e->getUint16(u, i).good()) v[i] = u;
        else if (e->getSint16(s, i).good()) v[i] = static_cast<std::uint16_t>(s);
        else paleta_ausente();
    }
    return v;
}

// `elemento` is 0, 1 or 2 for red, green or blue and offsets both tags. The returned table has at
// least one entry, which the clamp in pintar relies on.
tabela_paleta ler_tabela(DcmDataset& ds, std::uint16_t elemento, bool indices_com_sinal)
{
    const DcmTagKey descritor(0x0028, static_cast<std::uint16_t>(0x1101 + elemento));
    const DcmTagKey dados(0x0028, static_cast<std::uint16_t>(0x1201 + elemento));
    tabela_paleta t;
    const auto d = ler_descritor(ds, descritor);
    // The count is a 16-bit field, so 65536 entries are written as 0.
    const std::size_t n = d[0] == 0 ? 65536 : d[0];
    // The same bits read differently by index type: 0xFFF0 is -16 for signed indices and 65520 for
    // unsigned ones.
    t.primeiro = indices_com_sinal ? std::int64_t(std::int16_t(d[1])) : std::int64_t(d[1]);
    t.bits = d[2] <= 8 ? 8 : 16;
    DcmElement* e = nullptr;
    Uint16* palavras = nullptr;
    if (ds.findAndGetElement(dados, e).bad() || e == nullptr || e->getLength() > 2 * 65536
        || e->getUint16Array(palavras).bad() || palavras == nullptr)
        paleta_ausente();
    const std::size_t tamanho = e->getLength();
    // DCMTK keeps OW words in the machine's order; 8-bit entries packed two
    // to a word are read back as the bytes of the little-endian words.
    const auto* b = reinterpret_cast<const unsigned char*>(palavras);
    t.entradas.resize(n);
    // The length decides how 8-bit entries are laid out: 256 entries in 512 bytes are one per
    // word, in 256 bytes two per word.
    if (t.bits == 16 || tamanho >= 2 * n) {
        if (tamanho < 2 * n) paleta_ausente();
        for (std::size_t i = 0; i < n; ++i) t.entradas[i] = palavras[i];
        // Some writers put 8-bit entries in the high byte of 16-bit words.
        if (t.bits == 8)
            for (auto& e8 : t.entradas) e8 = e8 > 255 ? std::uint16_t(e8 >> 8) : e8;
    } else {
        if (tamanho < n) paleta_ausente();
        for (std::size_t i = 0; i < n; ++i) t.entradas[i] = b[i];
    }
    return t;
}

// `saida` must already be sized for three T per index.
template <typename T>
void pintar(const matriz_pixels& indices, const std::array<tabela_paleta, 3>& tabelas, matriz_pixels& saida)
{
    T* destino = reinterpret_cast<T*>(saida.dados.data());
    const std::size_t n = indices.total_amostras();
    for (std::size_t i = 0; i < n; ++i) {
        const auto indice = static_cast<std::int64_t>(indices.amostra(i));
        for (std::size_t c = 0; c < 3; ++c) {
            const auto& t = tabelas[c];
            // With a first value of 10 and 256 entries, index 5 lands on entry 0 and index 300 on
            // entry 255.
            const auto pos = std::clamp<std::int64_t>(indice - t.primeiro, 0, std::int64_t(t.entradas.size()) - 1);
            // The 8-bit instance loses nothing here: it runs only when all tables are 8-bit, and
            // ler_tabela has already brought those entries to 255 or less.
            destino[3 * i + c] = static_cast<T>(t.entradas[std::size_t(pos)]);
        }
    }
}

} // namespace

void ybr_para_rgb(matriz_pixels& m, int bits, bool faixa_parcial)
{
    // Capping the bits at the sample width keeps the clamped results representable in T.
    if (m.tipo == tipo_amostra::u8) ybr_tipado<std::uint8_t>(m, std::min(bits, 8), faixa_parcial);
    else if (m.tipo == tipo_amostra::u16) ybr_tipado<std::uint16_t>(m, std::min(bits, 16), faixa_parcial);
    else throw erro_leitura("o arquivo está danificado: cores YBR com amostras que não são de 8 ou 16 bits sem sinal");
}

void expandir_422(matriz_pixels& m)
{
    std::vector<std::byte> saida;
    // Four bytes become six: Y1 Y2 Cb Cr turns into Y1 Cb Cr Y2 Cb Cr.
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

matriz_pixels aplicar_paleta(const matriz_pixels& indices, DcmDataset& ds)
{
    const bool com_sinal = indices.tipo == tipo_amostra::i8 || indices.tipo == tipo_amostra::i16
        || indices.tipo == tipo_amostra::i32;
    const std::array<tabela_paleta, 3> tabelas = {ler_tabela(ds, 0, com_sinal), ler_tabela(ds, 1, com_sinal),
                                                   ler_tabela(ds, 2, com_sinal)};
    // One 16-bit table is enough to make all three channels 16-bit.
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
