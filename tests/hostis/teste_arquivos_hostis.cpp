// Damaged and malicious files through the real, locked mirevo_leitor: each
// one gives an error or a well-formed image, never a hang, never a blocked
// system call, and the caller's memory stays bounded.
#include "arquivo_temporario.h"
#include "arquivos_hostis.h"
#include "cliente_leitor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace mirevo::testes;

enum class desfecho { erro, erro_ou_imagem };

struct caso_hostil {
    std::string nome;
    std::function<std::string()> gerar;
    desfecho esperado;
    std::vector<double> amostras = {};  // when it gives an image, these samples
};

std::ostream& operator<<(std::ostream& os, const caso_hostil& c) { return os << c.nome; }

opcoes_fixture pequena(const char* ts, int bits = 16, const char* pi = "MONOCHROME2")
{
    opcoes_fixture o;
    o.linhas = o.colunas = 24;
    o.bits_alocados = o.bits_armazenados = bits;
    o.fotometrica = pi;
    o.sintaxe = ts;
    o.elementos = {{"PatientName", "PACIENTE^HOSTIL"}};
    return o;
}

struct base {
    const char* nome;
    opcoes_fixture opcoes;
    desfecho ao_truncar;  // uncompressed data cannot be partly right
};

const base bases[] = {
    {"explicita_le", pequena(sintaxe::explicita_le), desfecho::erro},
    {"implicita_le", pequena(sintaxe::implicita_le), desfecho::erro},
    {"explicita_be", pequena(sintaxe::explicita_be), desfecho::erro},
    {"deflate", pequena(sintaxe::deflate), desfecho::erro_ou_imagem},
    {"rle", pequena(sintaxe::rle), desfecho::erro_ou_imagem},
    {"jpeg_baseline", pequena(sintaxe::jpeg_baseline, 8, "RGB"), desfecho::erro_ou_imagem},
    {"jpeg_lossless", pequena(sintaxe::jpeg_lossless_sv1), desfecho::erro_ou_imagem},
    {"jpeg_ls", pequena(sintaxe::jpeg_ls_lossless), desfecho::erro_ou_imagem},
    {"j2k", pequena(sintaxe::j2k_lossless), desfecho::erro_ou_imagem},
    {"paleta", pequena(sintaxe::explicita_le, 8, "PALETTE COLOR"), desfecho::erro},
};

const std::string& bytes_base(const base& b)
{
    static std::map<std::string, std::string> cache;
    auto [it, novo] = cache.try_emplace(b.nome);
    if (novo) it->second = bytes_de_fixture(b.opcoes);
    return it->second;
}

// 8 x 8 grey 8-bit explicit little endian: about 450 bytes in all.
std::string minusculo()
{
    static const std::string bytes = [] {
        opcoes_fixture o;
        o.linhas = o.colunas = 8;
        o.bits_alocados = o.bits_armazenados = 8;
        return bytes_de_fixture(o);
    }();
    return bytes;
}

std::string com_pixels_de_tamanho(std::uint32_t n)
{
    std::string b = minusculo();
    trocar_u32(b, posicao_elemento(b, 0x7fe0, 0x0010, "OB") + 8, n);
    return b;
}

std::string com_us(std::string b, std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> trocas)
{
    for (auto [elemento, valor] : trocas) trocar_us(b, 0x0028, elemento, valor);
    return b;
}

// Rows 0x0010, Columns 0x0011, Samples per Pixel 0x0002, Bits Allocated
// 0x0100, Bits Stored 0x0101, High Bit 0x0102.
std::string absurda_rgb32()
{
    opcoes_fixture o = pequena(sintaxe::explicita_le, 8, "RGB");
    return com_us(bytes_de_fixture(o),
                  {{0x0010, 65535}, {0x0011, 65535}, {0x0100, 32}, {0x0101, 32}, {0x0102, 31}});
}

std::string pixels_impares()
{
    opcoes_fixture o;
    o.linhas = o.colunas = 3;
    o.bits_alocados = o.bits_armazenados = 8;
    o.amostras = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::string b = bytes_de_fixture(o);
    const std::size_t p = posicao_elemento(b, 0x7fe0, 0x0010, "OB");
    trocar_u32(b, p + 8, 9);
    b.erase(p + 12 + 9, 1);  // the writer's padding byte
    return b;
}

std::string preambulo(const std::string& depois) { return std::string(128, '\0') + depois; }

std::vector<caso_hostil> casos()
{
    std::vector<caso_hostil> c;
    for (const base& b : bases) {
        constexpr int partes = 12;
        for (int i = 1; i < partes; ++i)
            c.push_back({std::string("truncado_") + b.nome + "_" + std::to_string(i) + "de" + std::to_string(partes),
                         [&b, i] { const auto& s = bytes_base(b); return s.substr(0, s.size() * i / partes); },
                         b.ao_truncar});
        for (unsigned semente = 1; semente <= 6; ++semente)
            c.push_back({std::string("bits_trocados_") + b.nome + "_" + std::to_string(semente),
                         [&b, semente] { return bits_trocados(bytes_base(b), semente, int(semente)); },
                         desfecho::erro_ou_imagem});
    }
    c.push_back({"pixels_com_tamanho_0xFFFFFFF0", [] { return com_pixels_de_tamanho(0xFFFFFFF0); }, desfecho::erro});
    c.push_back({"pixels_com_tamanho_0xFFFFFFFE", [] { return com_pixels_de_tamanho(0xFFFFFFFE); }, desfecho::erro});
    c.push_back({"pixels_com_tamanho_0x7FFFFFFF", [] { return com_pixels_de_tamanho(0x7FFFFFFF); }, desfecho::erro});
    c.push_back({"grupo_meta_com_tamanho_mentiroso",
                 [] { std::string b = minusculo(); trocar_u32(b, posicao_elemento(b, 0x0002, 0x0000, "UL") + 8, 0xFFFFFFF0); return b; },
                 desfecho::erro_ou_imagem});
    c.push_back({"nome_com_tamanho_mentiroso",
                 [] { std::string b = bytes_base(bases[0]); trocar_u16(b, posicao_elemento(b, 0x0010, 0x0010, "PN") + 6, 0xFFFF); return b; },
                 desfecho::erro});
    c.push_back({"implicita_pixels_com_tamanho_mentiroso",
                 [] { std::string b = bytes_base(bases[1]); trocar_u32(b, b.rfind(std::string("\xe0\x7f\x10\x00", 4)) + 4, 0xFFFFFFF0); return b; },
                 desfecho::erro});
    c.push_back({"rgb_65535x65535_32_bits_dados_curtos", absurda_rgb32, desfecho::erro});
    c.push_back({"cinza_65535x65535_dados_curtos",
                 [] { return com_us(minusculo(), {{0x0010, 65535}, {0x0011, 65535}}); }, desfecho::erro});
    c.push_back({"zero_linhas", [] { return com_us(minusculo(), {{0x0010, 0}}); }, desfecho::erro});
    c.push_back({"zero_colunas", [] { return com_us(minusculo(), {{0x0011, 0}}); }, desfecho::erro});
    c.push_back({"zero_bits_alocados", [] { return com_us(minusculo(), {{0x0100, 0}}); }, desfecho::erro_ou_imagem});
    c.push_back({"amostras_por_pixel_absurdas", [] { return com_us(minusculo(), {{0x0002, 65535}}); }, desfecho::erro});
    c.push_back({"sequencias_5000_niveis", [] { return sequencias_aninhadas(5000, true); }, desfecho::erro_ou_imagem});
    c.push_back({"sequencias_50000_niveis_abertas", [] { return sequencias_aninhadas(50000, false); }, desfecho::erro});
    c.push_back({"arquivo_vazio", [] { return std::string(); }, desfecho::erro});
    c.push_back({"so_preambulo", [] { return preambulo(""); }, desfecho::erro});
    c.push_back({"preambulo_e_dicm", [] { return preambulo("DICM"); }, desfecho::erro});
    for (unsigned semente = 1; semente <= 6; ++semente)
        c.push_back({"aleatorio_apos_dicm_" + std::to_string(semente),
                     [semente] { return preambulo("DICM" + bytes_aleatorios(64u << semente, semente)); },
                     desfecho::erro_ou_imagem});
    c.push_back({"pixels_de_tamanho_impar", pixels_impares, desfecho::erro_ou_imagem, {0, 1, 2, 3, 4, 5, 6, 7, 8}});
    c.push_back({"j2k_64x64_ladrilhos_1x1", [] { return j2k_com_ladrilhos(64, 64); }, desfecho::erro});
    c.push_back({"j2k_65536x65536_ladrilhos_1x1", [] { return j2k_com_ladrilhos(65536, 65536); }, desfecho::erro});
    c.push_back({"j2k_maximo_ladrilhos_1x1", [] { return j2k_com_ladrilhos(0xFFFFFFFF, 0xFFFFFFFF); }, desfecho::erro});
    return c;
}

// Generous for the answers at stake (a few kilobytes), far below what one
// absurd allocation in this process would cost.
constexpr long max_rss_kib = 1l << 20;

class arquivo_hostil : public testing::TestWithParam<caso_hostil> {};

TEST_P(arquivo_hostil, da_erro_ou_imagem_bem_formada)
{
    const caso_hostil& caso = GetParam();
    pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("hostil.dcm");
    {
        const std::string bytes = caso.gerar();
        std::ofstream(arquivo, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    const mirevo::cliente_leitor cliente(mirevo::limites_carga);
    try {
        const mirevo::exame_lido exame = cliente.ler(arquivo.string());
        EXPECT_EQ(caso.esperado, desfecho::erro_ou_imagem) << "o arquivo deveria ser recusado";
        const auto& px = exame.pixels;
        EXPECT_EQ(px.dados.size(), px.total_amostras() * mirevo::bytes_por_amostra(px.tipo));
        if (!caso.amostras.empty()) {
            ASSERT_EQ(px.total_amostras(), caso.amostras.size());
            for (std::size_t i = 0; i < caso.amostras.size(); ++i) EXPECT_EQ(px.amostra(i), caso.amostras[i]);
        }
    } catch (const mirevo::erro_leitura& e) {
        const std::string texto = e.what();
        EXPECT_FALSE(texto.empty());
        // SIGSYS: the lock stopped a call the reader should not have made.
        // A sanitizer build's reader ends that way on any sanitizer report
        // too (writing one reads /proc), so there the signal proves nothing.
        if (mirevo::limita_memoria_do_filho) {
            EXPECT_EQ(texto.find("sinal 31"), std::string::npos) << texto;
        }
        EXPECT_EQ(texto.find("excedeu o limite"), std::string::npos) << texto;
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    EXPECT_LT(uso.ru_maxrss, max_rss_kib);
}

INSTANTIATE_TEST_SUITE_P(hostis, arquivo_hostil, testing::ValuesIn(casos()),
                         [](const auto& info) { return info.param.nome; });

} // namespace
