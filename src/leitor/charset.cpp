#include "charset.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace mirevo {

// A character set that DICOM may put in G1 (the bytes 0x80 and above), or
// that serves a whole value without code extensions.
struct conjunto_g1 {
    std::string_view termo;       // Specific Character Set term, no extensions
    std::string_view termo_2022;  // the same set with code extensions
    std::string_view escape;      // sequence that designates it as G1
    const char* iconv;
    bool katakana = false;        // JIS X 0201: each byte travels as EUC-JP
};

namespace {

constexpr std::string_view substituto = "\xEF\xBF\xBD";  // U+FFFD

constexpr conjunto_g1 conjuntos_g1[] = {
    {"ISO_IR 100", "ISO 2022 IR 100", "\x1b-A", "ISO-8859-1"},
    {"ISO_IR 101", "ISO 2022 IR 101", "\x1b-B", "ISO-8859-2"},
    {"ISO_IR 109", "ISO 2022 IR 109", "\x1b-C", "ISO-8859-3"},
    {"ISO_IR 110", "ISO 2022 IR 110", "\x1b-D", "ISO-8859-4"},
    {"ISO_IR 144", "ISO 2022 IR 144", "\x1b-L", "ISO-8859-5"},
    {"ISO_IR 127", "ISO 2022 IR 127", "\x1b-G", "ISO-8859-6"},
    {"ISO_IR 126", "ISO 2022 IR 126", "\x1b-F", "ISO-8859-7"},
    {"ISO_IR 138", "ISO 2022 IR 138", "\x1b-H", "ISO-8859-8"},
    {"ISO_IR 148", "ISO 2022 IR 148", "\x1b-M", "ISO-8859-9"},
    {"ISO_IR 203", "ISO 2022 IR 203", "\x1b-b", "ISO-8859-15"},
    {"ISO_IR 166", "ISO 2022 IR 166", "\x1b-T", "TIS-620"},
    {"ISO_IR 13", "ISO 2022 IR 13", "\x1b)I", "EUC-JP", true},
    {"", "ISO 2022 IR 149", "\x1b$)C", "EUC-KR"},
    {"", "ISO 2022 IR 58", "\x1b$)A", "GB2312"},
    {"ISO_IR 192", "", "", "UTF-8"},
    {"GB18030", "", "", "GB18030"},
    {"GBK", "", "", "GBK"},
};

constexpr conjunto_g1 latin1 = conjuntos_g1[0];

// G0 holds ASCII (or JIS X 0201 Romaji, read as ASCII) or one of the
// Japanese two-byte sets, which travel as EUC-JP.
struct designacao_g0 {
    std::string_view termo_2022;
    std::string_view escape;
    g0 conjunto;
};

constexpr designacao_g0 designacoes_g0[] = {
    {"ISO 2022 IR 6", "\x1b(B", g0::ascii},
    {"", "\x1b(J", g0::ascii},
    {"ISO 2022 IR 87", "\x1b$B", g0::jis_x0208},
    {"", "\x1b$@", g0::jis_x0208},
    {"ISO 2022 IR 159", "\x1b$(D", g0::jis_x0212},
};

void anexar_latin1(std::string& saida, std::string_view bytes)
{
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            saida.push_back(char(c));
        } else {
            saida.push_back(char(0xC0 | (c >> 6)));
            saida.push_back(char(0x80 | (c & 0x3F)));
        }
    }
}

// Converters stay open for the life of the thread: glibc loads each
// character set's module from disk on first use and may unload it once no
// converter holds it, and the locked reader can no longer open files.
class conversores {
public:
    ~conversores()
    {
        for (const auto& [nome, cd] : abertos_)
            if (cd != invalido) iconv_close(cd);
    }
    // None when glibc lacks the encoding.
    iconv_t obter(const char* codificacao)
    {
        for (const auto& [nome, cd] : abertos_)
            if (std::strcmp(nome, codificacao) == 0) return cd;
        abertos_.emplace_back(codificacao, iconv_open("UTF-8", codificacao));
        return abertos_.back().second;
    }
    static inline const iconv_t invalido = reinterpret_cast<iconv_t>(-1);

private:
    std::vector<std::pair<const char*, iconv_t>> abertos_;
};

conversores& conversores_da_thread()
{
    thread_local conversores c;
    return c;
}

// iconv with every undecodable byte replaced, so damaged text still shows.
void anexar_convertido(std::string& saida, std::string_view bytes, const char* codificacao)
{
    if (bytes.empty()) return;
    iconv_t cd = conversores_da_thread().obter(codificacao);
    if (cd == conversores::invalido) {
        anexar_latin1(saida, bytes);
        return;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> entrada(bytes.begin(), bytes.end());
    char* p = entrada.data();
    std::size_t resto = entrada.size();
    std::vector<char> bloco(4 * entrada.size() + 16);
    while (resto > 0) {
        char* q = bloco.data();
        std::size_t livre = bloco.size();
        const std::size_t r = iconv(cd, &p, &resto, &q, &livre);
        saida.append(bloco.data(), q);
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            saida.append(substituto);
            ++p;
            --resto;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* q = bloco.data();
    std::size_t livre = bloco.size();
    iconv(cd, nullptr, nullptr, &q, &livre);
    saida.append(bloco.data(), q);
}

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0.
// glibc's converters pass through the obsolete 5- and 6-byte forms and
// values beyond U+10FFFF, which no UTF-8 reader downstream accepts.
std::size_t sequencia_utf8(std::string_view s)
{
    const auto c = static_cast<unsigned char>(s[0]);
    if (c < 0x80) return 1;
    const std::size_t n = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || s.size() < n) return 0;
    std::uint32_t ponto = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto d = static_cast<unsigned char>(s[k]);
        if ((d & 0xC0) != 0x80) return 0;
        ponto = ponto << 6 | (d & 0x3F);
    }
    constexpr std::uint32_t menor[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ponto < menor[n] || ponto > 0x10FFFF || (ponto >= 0xD800 && ponto <= 0xDFFF)) return 0;
    return n;
}

std::string utf8_estrito(const std::string& texto)
{
    std::string saida;
    saida.reserve(texto.size());
    std::string_view resto(texto);
    while (!resto.empty()) {
        const std::size_t n = sequencia_utf8(resto);
        if (n == 0) saida.append(substituto);
        else saida.append(resto.substr(0, n));
        resto.remove_prefix(n == 0 ? 1 : n);
    }
    return saida;
}

std::string_view aparar(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> valores(std::string_view conjunto_especifico)
{
    std::vector<std::string_view> saida;
    for (;;) {
        const auto barra = conjunto_especifico.find('\\');
        saida.push_back(aparar(conjunto_especifico.substr(0, barra)));
        if (barra == std::string_view::npos) return saida;
        conjunto_especifico.remove_prefix(barra + 1);
    }
}

struct estado {
    g0 g0_atual = g0::ascii;
    const conjunto_g1* g1_atual = &latin1;
};

// Accumulates bytes of one encoding and converts them when it changes.
class montador {
public:
    void anexar(const char* codificacao, std::string_view bytes)
    {
        if (codificacao != codificacao_) descarregar();
        codificacao_ = codificacao;
        pendente_.append(bytes);
    }
    void substituir()
    {
        descarregar();
        saida_.append(substituto);
    }
    std::string terminar()
    {
        descarregar();
        return utf8_estrito(saida_);
    }

private:
    void descarregar()
    {
        if (!pendente_.empty()) anexar_convertido(saida_, pendente_, codificacao_);
        pendente_.clear();
    }
    std::string saida_, pendente_;
    const char* codificacao_ = nullptr;
};

bool delimitador(unsigned char c)
{
    return c == '\\' || c == '^' || c == '=' || c == '\r' || c == '\n' || c == '\t' || c == '\f';
}

// Returns the length of the escape sequence at `resto` and applies it, or 0.
std::size_t aplicar_escape(std::string_view resto, estado& e)
{
    for (const auto& d : designacoes_g0)
        if (resto.substr(0, d.escape.size()) == d.escape) {
            e.g0_atual = d.conjunto;
            return d.escape.size();
        }
    for (const auto& c : conjuntos_g1)
        if (!c.escape.empty() && resto.substr(0, c.escape.size()) == c.escape) {
            e.g1_atual = &c;
            return c.escape.size();
        }
    return 0;
}

} // namespace

conjunto_caracteres::conjunto_caracteres(std::string_view conjunto_especifico)
    : g0_inicial_(g0::ascii), g1_inicial_(&latin1)
{
    const auto termos = valores(conjunto_especifico);
    for (const auto& t : termos) extensoes_ = extensoes_ || t.rfind("ISO 2022", 0) == 0;
    const std::string_view primeiro = termos.front();
    for (const auto& c : conjuntos_g1)
        if ((!c.termo.empty() && c.termo == primeiro) || (!c.termo_2022.empty() && c.termo_2022 == primeiro))
            g1_inicial_ = &c;
    for (const auto& d : designacoes_g0)
        if (!d.termo_2022.empty() && d.termo_2022 == primeiro) g0_inicial_ = d.conjunto;
}

std::string conjunto_caracteres::para_utf8(std::string_view bytes) const
{
    const estado inicial{g0_inicial_, g1_inicial_};
    const bool extensoes = extensoes_;
    estado e = inicial;
    montador m;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (extensoes && c == 0x1b) {
            const std::size_t n = aplicar_escape(bytes.substr(i), e);
            if (n == 0) m.substituir();
            i += n == 0 ? 1 : n;
        } else if (extensoes && e.g0_atual != g0::ascii && c >= 0x21 && c <= 0x7e) {
            if (i + 1 >= bytes.size()) {
                m.substituir();
                ++i;
                continue;
            }
            std::string euc;
            if (e.g0_atual == g0::jis_x0212) euc.push_back('\x8f');
            euc.push_back(char(c | 0x80));
            euc.push_back(char(static_cast<unsigned char>(bytes[i + 1]) | 0x80));
            m.anexar("EUC-JP", euc);
            i += 2;
        } else if (c >= 0x80 && e.g1_atual->katakana) {
            const char par[2] = {'\x8e', char(c)};
            m.anexar("EUC-JP", std::string_view(par, 2));
            ++i;
        } else {
            // Every G1 encoding here is a superset of ASCII, so plain bytes
            // join the current run and multi-byte sets stay in one piece.
            m.anexar(e.g1_atual->iconv, bytes.substr(i, 1));
            if (extensoes && delimitador(c)) e = inicial;
            ++i;
        }
    }
    return m.terminar();
}

std::string texto_para_utf8(std::string_view bytes, std::string_view conjunto_especifico)
{
    return conjunto_caracteres(conjunto_especifico).para_utf8(bytes);
}

void abrir_conversores()
{
    for (const auto& c : conjuntos_g1) conversores_da_thread().obter(c.iconv);
    conversores_da_thread().obter("EUC-JP");
}

} // namespace mirevo
