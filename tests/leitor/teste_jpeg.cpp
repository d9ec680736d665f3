// What the reader takes from a JPEG stream's own marker segments, on
// streams built byte by byte: only the segments before the scan matter.
#include "jpeg.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace mirevo {
namespace {

// Appending byte by byte keeps zeros inside the string, where a plain literal would end at the
// first one.
std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b) s.push_back(char(v));
    return s;
}

// The length field counts its own two bytes but not the marker, high byte first: the 14-byte JFIF
// body gives n = 16, written as 00 10.
std::string segmento(int marcador, const std::string& corpo)
{
    const std::size_t n = corpo.size() + 2;
    return bytes({0xFF, marcador, int(n >> 8), int(n & 0xFF)}) + corpo;
}

const std::string soi = bytes({0xFF, 0xD8});
const std::string jfif = segmento(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
// The explicit 11 keeps the embedded zeros. The transform code is the twelfth and last byte of the
// body: 0 for RGB, 1 for YCbCr.
std::string adobe(int transformacao) { return segmento(0xEE, std::string("Adobe\0\144\0\0\0\0", 11) + char(transformacao)); }

// A frame header of 300 rows, 200 columns and three components with the
// given identifiers and sampling factors.
std::string quadro(int marcador, const char ids[3], int amostragem0 = 0x11)
{
    // 0x012C is 300 and 0x00C8 is 200, rows first. A sampling byte packs the horizontal and
    // vertical factors, so 0x22 on the first component against 0x11 on the others means chroma at
    // half size both ways.
    return segmento(marcador, bytes({8, 0x01, 0x2C, 0x00, 0xC8, 3}) + ids[0] + char(amostragem0) + '\0' + ids[1]
                                  + char(0x11) + '\0' + ids[2] + char(0x11) + '\0');
}

const std::string sos = segmento(0xDA, bytes({1, 1, 0, 0, 63, 0}));

struct caso_cor {
    const char* nome;
    std::string fluxo;
    // Empty means the stream gives no sign of its colours; false means it signals RGB.
    std::optional<bool> ycbcr;
};

class cor_do_jpeg : public testing::TestWithParam<caso_cor> {};

TEST_P(cor_do_jpeg, o_fluxo_diz_o_que_pode)
{
    EXPECT_EQ(jpeg_em_ycbcr(GetParam().fluxo), GetParam().ycbcr);
}

// Adobe transform 1 with the identifiers RGB expects true, so the marker outranks the identifiers.
// A lossless frame (0xC3) expects no answer even after a JFIF segment. The cut segment keeps 4 of
// the 14 body bytes its length announces.
INSTANTIATE_TEST_SUITE_P(
    casos, cor_do_jpeg,
    testing::Values(
        caso_cor{"adobe_rgb", soi + adobe(0) + quadro(0xC0, "\1\2\3") + sos, false},
        caso_cor{"adobe_ycbcr_vence_ids_rgb", soi + adobe(1) + quadro(0xC0, "RGB") + sos, true},
        caso_cor{"jfif", soi + jfif + quadro(0xC0, "\1\2\3") + sos, true},
        caso_cor{"ids_rgb", soi + quadro(0xC1, "RGB") + sos, false},
        caso_cor{"croma_subamostrado", soi + quadro(0xC2, "\1\2\3", 0x22) + sos, true},
        caso_cor{"sem_indicio", soi + quadro(0xC0, "\1\2\3") + sos, std::nullopt},
        caso_cor{"sem_perdas", soi + jfif + quadro(0xC3, "\1\2\3") + sos, std::nullopt},
        caso_cor{"dados_antes_do_quadro", soi + jfif + sos + quadro(0xC0, "\1\2\3"), std::nullopt},
        caso_cor{"segmento_cortado", soi + jfif.substr(0, 8), std::nullopt},
        caso_cor{"nao_e_jpeg", "RIFF" + quadro(0xC0, "RGB"), std::nullopt},
        caso_cor{"bytes_de_enchimento", soi + bytes({0xFF, 0xFF}) + adobe(0) + quadro(0xC0, "\1\2\3"), false}),
    [](const auto& info) { return std::string(info.param.nome); });

struct caso_tamanho {
    const char* nome;
    std::string fluxo;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> linhas_colunas;
};

class tamanho_do_jpeg : public testing::TestWithParam<caso_tamanho> {};

TEST_P(tamanho_do_jpeg, primeiro_cabecalho_de_quadro)
{
    const auto d = dimensoes_do_jpeg(GetParam().fluxo);
    // Stops on a mismatch, so the expected pair is dereferenced below only when it holds a value.
    ASSERT_EQ(d.has_value(), GetParam().linhas_colunas.has_value());
    if (d) {
        EXPECT_EQ(std::make_pair(d->linhas, d->colunas), *GetParam().linhas_colunas);
    }
}

// Nine bytes of the frame segment end right after the columns (marker 2, length 2, precision 1,
// rows 2, columns 2); seven end after the rows, so no size comes out. A length of 1 cannot cover
// even the length field itself.
INSTANTIATE_TEST_SUITE_P(
    casos, tamanho_do_jpeg,
    testing::Values(caso_tamanho{"baseline", soi + jfif + quadro(0xC0, "\1\2\3") + sos, std::pair{300u, 200u}},
                    caso_tamanho{"sem_perdas", soi + quadro(0xC3, "\1\2\3") + sos, std::pair{300u, 200u}},
                    caso_tamanho{"jpeg_ls", soi + quadro(0xF7, "\1\2\3") + sos, std::pair{300u, 200u}},
                    // Only the size bytes need to be there.
                    caso_tamanho{"cortado_depois_do_tamanho", soi + quadro(0xC0, "\1\2\3").substr(0, 9),
                                 std::pair{300u, 200u}},
                    caso_tamanho{"cortado_no_tamanho", soi + quadro(0xC0, "\1\2\3").substr(0, 7), std::nullopt},
                    caso_tamanho{"varredura_antes", soi + sos + quadro(0xC0, "\1\2\3"), std::nullopt},
                    caso_tamanho{"comprimento_invalido", soi + bytes({0xFF, 0xE0, 0, 1, 0, 0}), std::nullopt}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace mirevo
