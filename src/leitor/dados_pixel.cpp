#include "dados_pixel.h"

#include "erro_leitura.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace mirevo {

namespace {

[[noreturn]] void incompleto()
{
    throw erro_leitura("o arquivo está incompleto");
}

[[noreturn]] void danificado(const std::string& motivo)
{
    throw erro_leitura("o arquivo está danificado: " + motivo);
}

void ler_exato(DcmInputStream& fluxo, void* destino, std::size_t n)
{
    if (n > 0 && static_cast<std::size_t>(fluxo.read(destino, static_cast<offile_off_t>(n))) != n) incompleto();
}

// An inflating stream cannot tell how much it still holds: the buffer grows
// with the bytes that arrive, so a cut stream costs what it holds, not what
// the frame claims, and ends at the cut.
std::vector<std::byte> ler_crescendo(DcmInputStream& fluxo, std::size_t n)
{
    constexpr std::size_t bloco = 4u << 20;
    std::vector<std::byte> saida;
    while (saida.size() < n) {
        const std::size_t antes = saida.size();
        const std::size_t depois = antes + std::min(bloco, n - antes);
        if (depois > saida.capacity()) saida.reserve(std::min(n, std::max(depois, 2 * saida.capacity())));
        saida.resize(depois);
        ler_exato(fluxo, saida.data() + antes, depois - antes);
    }
    return saida;
}

void pular_exato(DcmInputStream& fluxo, std::uint64_t n)
{
    if (n > 0 && static_cast<std::uint64_t>(fluxo.skip(static_cast<offile_off_t>(n))) != n) incompleto();
}

std::uint16_t u16(const unsigned char* p, bool grande)
{
    return grande ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
}

std::uint32_t u32(const unsigned char* p, bool grande)
{
    return grande ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]
                  : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

struct item {
    std::uint16_t elemento;
    std::uint32_t comprimento;
};

// Items of encapsulated data are always little endian. None where the file
// ends.
std::optional<item> tentar_item(DcmInputStream& fluxo)
{
    unsigned char b[8];
    if (static_cast<std::size_t>(fluxo.read(b, 8)) != 8) return std::nullopt;
    if (u16(b, false) != 0xfffe) danificado("fragmento de pixel inválido");
    return item{u16(b + 2, false), u32(b + 4, false)};
}

item ler_item(DcmInputStream& fluxo)
{
    const auto i = tentar_item(fluxo);
    if (!i) incompleto();
    return *i;
}

// JPEG SOI, JPEG 2000 SOC or a bare JPEG XL code stream's signature.
bool inicio_de_fluxo(const unsigned char* b, std::size_t n)
{
    return n == 2 && b[0] == 0xff && (b[1] == 0xd8 || b[1] == 0x4f || b[1] == 0x0a);
}

} // namespace

bool vr_de_comprimento_longo(std::string_view vr)
{
    static constexpr std::string_view longos[] = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ",
                                                  "SV", "UC", "UN", "UR", "UT", "UV"};
    return std::find(std::begin(longos), std::end(longos), vr) != std::end(longos);
}

elemento_pixel ler_cabecalho_pixel(DcmInputStream& fluxo, const DcmXfer& sintaxe)
{
    // DCMTK stops parsing after the header of the first element at or past
    // the stop tag, with the stream marked at that element's start.
    fluxo.putback();
    unsigned char b[12];
    const bool grande = sintaxe.getByteOrder() == EBO_BigEndian;
    if (fluxo.read(b, 4) != 4 || u16(b, grande) != 0x7fe0) throw erro_sem_imagem();
    elemento_pixel e;
    e.elemento = u16(b + 2, grande);
    if (e.elemento != 0x0008 && e.elemento != 0x0009 && e.elemento != 0x0010)
        throw erro_sem_imagem();
    if (!sintaxe.isExplicitVR()) {
        ler_exato(fluxo, b, 4);
        e.comprimento = u32(b, grande);
        e.unidade_troca = 0;
    } else {
        ler_exato(fluxo, b, 4);
        const std::string_view vr(reinterpret_cast<const char*>(b), 2);
        e.unidade_troca = vr == "OW" ? 2 : vr == "OF" || vr == "OL" ? 4 : vr == "OD" || vr == "OV" ? 8 : 1;
        if (vr_de_comprimento_longo(vr)) {
            ler_exato(fluxo, b + 4, 4);
            e.comprimento = u32(b + 4, grande);
        } else {
            e.comprimento = u16(b + 2, grande);
        }
    }
    e.encapsulado = e.comprimento == 0xffffffff;
    if (e.encapsulado && e.elemento != 0x0010)
        danificado("dados de pixel sem comprimento");
    return e;
}

std::vector<std::byte> ler_quadro_nativo(DcmInputStream& fluxo, const DcmXfer& sintaxe, const elemento_pixel& e,
                                         const atributos_pixels& g, std::uint32_t quadro, bool tamanho_conhecido)
{
    const std::uint64_t bits = g.bits_quadro_gravado();
    const std::uint64_t bits_total = bits * g.quadros;
    if (std::uint64_t(e.comprimento) * 8 < bits_total) {
        // The element itself is shorter than the frames it should hold: a
        // file cut short keeps its declared length, so this is damage.
        danificado("os dados de pixel são menores que a imagem declarada");
    }
    const std::uint64_t inicio_bits = bits * quadro;
    const std::uint64_t primeiro = inicio_bits / 8;
    const std::uint64_t ultimo = (inicio_bits + bits + 7) / 8;
    // A file cut short inside its frames is incomplete for the frames it
    // cuts, and only for them: the frames before the cut are whole and can be
    // shown. An element that claims more than its frames need and runs past
    // the end of the file is refused whatever frame is asked for.
    if (tamanho_conhecido) {
        const auto disponivel = static_cast<std::uint64_t>(fluxo.avail());
        const std::uint64_t bytes_quadros = (bits_total + 7) / 8;
        if (disponivel < e.comprimento && (e.comprimento > bytes_quadros + 1 || disponivel < ultimo)) incompleto();
    }
    pular_exato(fluxo, primeiro);
    std::vector<std::byte> bruto;
    if (tamanho_conhecido) {
        bruto.resize(static_cast<std::size_t>(ultimo - primeiro));
        ler_exato(fluxo, bruto.data(), bruto.size());
    } else {
        bruto = ler_crescendo(fluxo, static_cast<std::size_t>(ultimo - primeiro));
    }

    if (g.alocados == 1) {
        const std::size_t n = static_cast<std::size_t>(bits);
        const unsigned deslocamento = static_cast<unsigned>(inicio_bits % 8);
        std::vector<std::byte> amostras(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t bit = i + deslocamento;
            amostras[i] = std::byte((std::to_integer<unsigned>(bruto[bit / 8]) >> (bit % 8)) & 1U);
        }
        return amostras;
    }
    // OW holds 16-bit words, but writers (DCMTK among them) and readers
    // (pydicom) swap wider samples whole: a 32-bit sample in OW is one
    // big endian value, not two words.
    const std::size_t largura = e.unidade_troca == 0 || e.unidade_troca == 2 ? std::max<std::size_t>(g.alocados / 8, e.unidade_troca)
                                                                             : e.unidade_troca;
    if (sintaxe.getByteOrder() == EBO_BigEndian && largura > 1)
        for (std::size_t i = 0; i + largura <= bruto.size(); i += largura)
            std::reverse(bruto.begin() + static_cast<std::ptrdiff_t>(i),
                         bruto.begin() + static_cast<std::ptrdiff_t>(i + largura));
    return bruto;
}

quadro_encapsulado ler_quadro_encapsulado(DcmInputStream& fluxo, const atributos_pixels& g, std::uint32_t quadro)
{
    const item tabela = ler_item(fluxo);
    if (tabela.elemento != 0xe000) danificado("falta a tabela de deslocamentos");
    // The offset table is used only when it has one entry per frame.
    std::vector<std::uint32_t> deslocamentos;
    if (tabela.comprimento == 4ull * g.quadros && g.quadros > 1) {
        std::vector<unsigned char> b(tabela.comprimento);
        ler_exato(fluxo, b.data(), b.size());
        for (std::size_t i = 0; i < g.quadros; ++i) deslocamentos.push_back(u32(&b[4 * i], false));
        if (deslocamentos[0] != 0 || !std::is_sorted(deslocamentos.begin(), deslocamentos.end()))
            deslocamentos.clear();
    } else {
        pular_exato(fluxo, tabela.comprimento);
    }

    // First pass: count the fragments, reading headers only. A file cut
    // short ends the count at the fragment it cuts; the second pass finds
    // out whether that fragment belongs to the frame asked for.
    fluxo.mark();
    std::uint64_t fragmentos = 0;
    bool cortado = false;
    for (;;) {
        const auto i = tentar_item(fluxo);
        if (!i) {
            cortado = true;
            break;
        }
        if (i->elemento == 0xe0dd) break;
        if (i->elemento != 0xe000) danificado("fragmento de pixel inválido");
        ++fragmentos;
        if (static_cast<std::uint64_t>(fluxo.skip(static_cast<offile_off_t>(i->comprimento))) != i->comprimento) {
            cortado = true;
            break;
        }
    }
    if (fragmentos == 0) {
        if (cortado) incompleto();
        danificado("dados de pixel sem fragmentos");
    }
    fluxo.putback();
    const auto quadros = static_cast<std::uint32_t>(std::min<std::uint64_t>(g.quadros, fragmentos));
    if (quadro >= quadros) throw erro_leitura("o quadro pedido não existe");

    // Second pass: gather the fragments of the frame.
    std::vector<std::uint8_t> saida;
    std::uint64_t posicao = 0;  // from the first fragment's item tag
    std::int64_t quadro_atual = -1;
    for (std::uint64_t n = 0; n < fragmentos; ++n) {
        const item i = ler_item(fluxo);
        unsigned char cabeca[2];
        const std::size_t lidos = std::min<std::size_t>(2, i.comprimento);
        ler_exato(fluxo, cabeca, lidos);
        if (!deslocamentos.empty()) {
            quadro_atual = std::upper_bound(deslocamentos.begin(), deslocamentos.end(), posicao) - deslocamentos.begin() - 1;
        } else if (fragmentos == quadros) {
            quadro_atual = static_cast<std::int64_t>(n);
        } else if (quadros == 1) {
            quadro_atual = 0;
        } else if (n == 0 || inicio_de_fluxo(cabeca, lidos)) {
            ++quadro_atual;
        }
        posicao += 8 + std::uint64_t(i.comprimento);
        if (quadro_atual == static_cast<std::int64_t>(quadro)) {
            // A fragment longer than what the file still holds (an undefined
            // length among them) is cut, and must not size a buffer.
            if (std::uint64_t(i.comprimento) - lidos > static_cast<std::uint64_t>(fluxo.avail())) incompleto();
            const std::size_t antes = saida.size();
            saida.insert(saida.end(), cabeca, cabeca + lidos);
            saida.resize(antes + i.comprimento);
            ler_exato(fluxo, saida.data() + antes + lidos, i.comprimento - lidos);
        } else if (quadro_atual > static_cast<std::int64_t>(quadro)) {
            break;
        } else {
            pular_exato(fluxo, i.comprimento - lidos);
        }
    }
    if (saida.empty()) danificado("o quadro pedido não tem dados");
    return {std::move(saida), quadros};
}

} // namespace mirevo
