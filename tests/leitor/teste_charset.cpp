// Element text to UTF-8 by Specific Character Set, straight on the bytes.
#include "charset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One conversion: `bytes` read under the character set term `conjunto` must come out as
// `esperado`. `nome` becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct caso_texto {
    std::string nome;
    std::string conjunto;
    std::string bytes;
    std::string esperado;
};

std::ostream& operator<<(std::ostream& os, const caso_texto& c) { return os << c.nome; }

// A backslash separates the values of the term, and a leading one leaves the first value empty,
// meaning the default repertoire. The literal "\xBD" "b" is split because a hex escape swallows
// every hex digit after it. EF BF BD is U+FFFD: six bad bytes give six of them, while a lone half
// of a JIS pair gives one.
const caso_texto casos[] = {
    {"ascii_padrao", "", "SILVA^ANA", "SILVA^ANA"},
    {"latin1", "ISO_IR 100", "JO\xC3O^CONCEI\xC7\xC3O", "JOÃO^CONCEIÇÃO"},
    {"latin1_com_acolchoamento_no_termo", "ISO_IR 100 ", "S\xC3O", "SÃO"},
    {"utf8", "ISO_IR 192", "JOÃO", "JOÃO"},
    {"grego", "ISO_IR 126", "\xC4\xE9\xEF\xED\xF5\xF3\xE9\xEF\xF2", "Διονυσιος"},
    {"hebraico", "ISO_IR 138", "\xF9\xF8\xE5\xEF", "שרון"},
    {"gb18030", "GB18030", "Wang^XiaoDong=\xCD\xF5^\xD0\xA1\xB6\xAB", "Wang^XiaoDong=王^小东"},
    {"japones_iso2022", "\\ISO 2022 IR 87",
     "Yamada^Tarou=\x1b$B;3ED\x1b(B^\x1b$BB@O:\x1b(B=\x1b$B$d$^$@\x1b(B^\x1b$B$?$m$&\x1b(B",
     "Yamada^Tarou=山田^太郎=やまだ^たろう"},
    {"coreano_iso2022", "\\ISO 2022 IR 149",
     "Hong^Gildong=\x1b$)C\xFB\xF3^\x1b$)C\xD1\xCE\xD4\xD7=\x1b$)C\xC8\xAB^\x1b$)C\xB1\xE6\xB5\xBF",
     "Hong^Gildong=洪^吉洞=홍^길동"},
    {"latin1_iso2022_com_escape", "ISO 2022 IR 6\\ISO 2022 IR 100", "\x1b-AJOS\xC9", "JOSÉ"},
    {"katakana_meia_largura", "ISO_IR 13", "\xD4\xCF\xC0\xDE", "ﾔﾏﾀﾞ"},
    {"conjunto_desconhecido_vira_latin1", "ISO_IR 999", "\xE9", "é"},
    {"utf8_invalido", "ISO_IR 192", "a\xC3", "a\xEF\xBF\xBD"},
    // glibc passes the obsolete six-byte form through; it is not UTF-8.
    {"utf8_de_seis_bytes", "ISO_IR 192", "\xFD\xBD\xBD\xBD\xBD\xBD" "b",
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
    {"escape_desconhecido", "\\ISO 2022 IR 87", "a\x1bZb", "a\xEF\xBF\xBDZb"},
    {"par_jis_incompleto", "\\ISO 2022 IR 87", "\x1b$B;", "\xEF\xBF\xBD"},
};

class texto_dicom : public testing::TestWithParam<caso_texto> {};

TEST_P(texto_dicom, vira_utf8)
{
    EXPECT_EQ(mirevo::texto_para_utf8(GetParam().bytes, GetParam().conjunto), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(conjuntos, texto_dicom, testing::ValuesIn(casos),
                         [](const auto& info) { return info.param.nome; });

// Checks structure only: the lead byte gives the length, and the bytes after it must have the form
// 10xxxxxx. For example 0xC3 >> 5 is 6, so two bytes are expected; a stray 0x80 matches no lead
// form and fails.
bool utf8_valido(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length test comes before the loop below, so a sequence cut off by the end is refused
        // without reading past it.
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Damaged bytes must still give valid UTF-8 for the viewer to show.
TEST(texto_dicom_qualquer_byte, sempre_da_utf8_valido)
{
    const char* conjuntos[] = {"", "ISO_IR 100", "ISO_IR 192", "GB18030", "ISO_IR 13", "\\ISO 2022 IR 87",
                               "\\ISO 2022 IR 149", "ISO 2022 IR 6\\ISO 2022 IR 159"};
    for (const char* conjunto : conjuntos)
        for (int a = 0; a < 256; ++a)
            for (int b : {0x00, 0x1b, 0x24, 0x42, 0x5c, 0x80, 0xa1, 0xff}) {
                // The list constructor keeps a zero byte as data. The string ends inside an escape
                // sequence, and `b` itself can be ESC, $ or B.
                const std::string bytes = {'x', char(a), char(b), '\x1b', '$', char(a)};
                EXPECT_TRUE(utf8_valido(mirevo::texto_para_utf8(bytes, conjunto))) << conjunto << ' ' << a << ' ' << b;
            }
}

} // namespace
