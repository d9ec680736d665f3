// Damaged and malicious files through the real, locked mirevo_leitor: each
// one gives an error in the user's words or a well-formed image, never a
// hang, never a signal, nothing left running, and the caller's memory stays
// bounded.
#include "arquivo_temporario.h"
#include "arquivos_hostis.h"
#include "cliente_leitor.h"
#include "execucao_direta.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace mirevo::testes;
namespace fs = std::filesystem;

enum class desfecho { erro, erro_ou_imagem, imagem };

// Whatever must stay in place while the reader works on the file (a writer
// still appending to it); released after the read.
using preparo = std::shared_ptr<void>;

struct caso_hostil {
    std::string nome;
    std::function<std::string()> gerar;
    desfecho esperado;
    std::vector<double> amostras = {};  // when it gives an image, these samples
    std::string mensagem = {};          // part of the error text, when it is known
    // Makes the input itself when it is not a plain file of bytes.
    std::function<preparo(const fs::path&)> criar = {};
    // The reader's own peak memory, in MiB, when it must stay below one.
    long pico_leitor_mib = 0;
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
    {"htj2k", pequena(sintaxe::htj2k_sem_perda), desfecho::erro_ou_imagem},
    {"htj2k_rpcl", pequena(sintaxe::htj2k_rpcl), desfecho::erro_ou_imagem},
    {"htj2k_com_perda", pequena(sintaxe::htj2k, 8, "RGB"), desfecho::erro_ou_imagem},
    {"jxl", pequena(sintaxe::jxl_sem_perda), desfecho::erro_ou_imagem},
    {"jxl_jpeg", pequena(sintaxe::jxl_jpeg, 8, "RGB"), desfecho::erro_ou_imagem},
    {"jxl_com_perda", pequena(sintaxe::jxl, 8, "RGB"), desfecho::erro_ou_imagem},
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

std::string paleta_com_descritores(std::uint16_t entradas, std::uint16_t primeiro, std::uint16_t bits)
{
    std::string b = bytes_base(bases[9]);
    trocar_descritores_paleta(b, entradas, primeiro, bits);
    return b;
}

std::string com_fotometrica(const std::string& b, const char* fotometrica)
{
    std::string r = b;
    trocar_texto(r, 0x0028, 0x0004, "CS", fotometrica);
    return r;
}

// Bits Allocated, Bits Stored and High Bit of the 16-bit grey base.
std::string com_bits(std::uint16_t alocados, std::uint16_t armazenados)
{
    return com_us(bytes_base(bases[0]),
                  {{0x0100, alocados}, {0x0101, armazenados}, {0x0102, std::uint16_t(armazenados - 1)}});
}

const std::string& jpeg() { return bytes_base(bases[5]); }

// The JPEG stream of the base, cut into the fragments given by their sizes
// (the last one takes the rest), around which other items may go.
std::string jpeg_em_itens(std::initializer_list<std::size_t> tamanhos, const std::string& antes = "",
                          const std::string& depois = "")
{
    const std::string fluxo = fluxo_encapsulado(jpeg());
    std::string itens = antes;
    std::size_t p = 0;
    for (std::size_t n : tamanhos) {
        itens += item(fluxo.substr(p, n));
        p += n;
    }
    return com_itens_de_pixels(jpeg(), itens + item(fluxo.substr(p)) + depois);
}

std::string cem_mil_fragmentos()
{
    const std::string fluxo = fluxo_encapsulado(jpeg());
    std::string itens;
    for (std::size_t p = 0; p < fluxo.size(); p += 2) itens += item(fluxo.substr(p, 2));
    for (std::size_t i = (fluxo.size() + 1) / 2; i < 100000; ++i) itens += item(std::string(2, '\0'));
    return com_itens_de_pixels(jpeg(), itens);
}

std::string fragmento_de_tamanho_indefinido()
{
    std::string indefinido = item(fluxo_encapsulado(jpeg()));
    trocar_u32(indefinido, 4, 0xFFFFFFFF);
    return com_itens_de_pixels(jpeg(), indefinido + std::string("\xfe\xff\x0d\xe0\0\0\0\0", 8));
}

// An item of undefined length holding a sequence with one empty item.
std::string sequencia_dentro_dos_pixels()
{
    const std::string indefinido("\xff\xff\xff\xff", 4);
    const std::string sequencia = std::string("\x08\x00\x15\x11SQ\0\0", 8) + indefinido
        + std::string("\xfe\xff\x00\xe0", 4) + indefinido + std::string("\xfe\xff\x0d\xe0\0\0\0\0", 8)
        + std::string("\xfe\xff\xdd\xe0\0\0\0\0", 8);
    const std::string envelope = std::string("\xfe\xff\x00\xe0", 4) + indefinido + sequencia
        + std::string("\xfe\xff\x0d\xe0\0\0\0\0", 8);
    return jpeg_em_itens({}, envelope);
}

std::string rle_com_segmentos(std::uint32_t segmentos)
{
    const std::string& b = bytes_base(bases[4]);
    std::string fluxo = fluxo_encapsulado(b);
    trocar_u32(fluxo, 0, segmentos);
    return com_itens_de_pixels(b, item(fluxo));
}

preparo criar_fifo(const fs::path& caminho)
{
    if (::mkfifo(caminho.c_str(), 0600) != 0) throw std::runtime_error("mkfifo falhou");
    return nullptr;
}

preparo criar_link_para_dev_zero(const fs::path& caminho)
{
    fs::create_symlink("/dev/zero", caminho);
    return nullptr;
}

void escrever(const fs::path& caminho, const std::string& bytes)
{
    std::ofstream(caminho, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A small image followed by 64 GiB of holes.
preparo criar_esparso(const fs::path& caminho)
{
    escrever(caminho, minusculo());
    fs::resize_file(caminho, 64ull << 30);
    return nullptr;
}

// A file that a thread keeps appending to while the reader reads it, at a
// pace that leaves the read time to see it grow; it stops after 16 MiB or
// when the read is over.
class escritor_crescente {
public:
    explicit escritor_crescente(const fs::path& caminho)
    {
        escrever(caminho, bytes_base(bases[0]));
        escritor_ = std::thread([this, caminho] {
            std::ofstream saida(caminho, std::ios::binary | std::ios::app);
            const std::string bloco(4096, '\x5a');
            for (int i = 0; i < 4096 && !parar_; ++i) {
                saida.write(bloco.data(), std::streamsize(bloco.size())).flush();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~escritor_crescente()
    {
        parar_ = true;
        escritor_.join();
    }

private:
    std::atomic<bool> parar_{false};
    std::thread escritor_;
};

preparo criar_crescente(const fs::path& caminho) { return std::make_shared<escritor_crescente>(caminho); }

constexpr const char* nao_comum = "não é um arquivo comum";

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
    // Tiles of 32 x 32, each large enough, but 16,384 of them.
    c.push_back({"j2k_16384_ladrilhos_32x32", [] { return j2k_em_ladrilhos(4096, 4096, 32, sintaxe::j2k_lossless); }, desfecho::erro, {},
                 "ladrilhos demais"});
    c.push_back({"htj2k_16384_ladrilhos_32x32",
                 [] { return j2k_em_ladrilhos(4096, 4096, 32, sintaxe::htj2k_sem_perda); }, desfecho::erro, {},
                 "ladrilhos demais"});
    c.push_back({"j2k_maior_que_o_cabecalho", [] { return j2k_de_tamanho(48, 48); }, desfecho::erro_ou_imagem});
    c.push_back({"j2k_menor_que_o_cabecalho", [] { return j2k_de_tamanho(8, 8); }, desfecho::erro_ou_imagem});
    c.push_back({"htj2k_65535x65535", [] { return htj2k_de_tamanho(65535, 65535); }, desfecho::erro});
    c.push_back({"htj2k_maior_que_o_cabecalho", [] { return htj2k_de_tamanho(48, 48); }, desfecho::erro});
    // A colour stream in a file that declares one grey sample per pixel.
    for (const char* ts : {sintaxe::j2k_lossless, sintaxe::j2k, sintaxe::htj2k_sem_perda, sintaxe::htj2k_rpcl,
                           sintaxe::htj2k, sintaxe::jxl_sem_perda, sintaxe::jxl})
        c.push_back({std::string("fluxo_rgb_em_cinza_") + std::string(ts).substr(std::string(ts).rfind('.') + 1),
                     [ts] { return com_fotometrica(com_us(bytes_de_fixture(pequena(ts, 8, "RGB")), {{0x0002, 1}}),
                                                   "MONOCHROME2"); },
                     desfecho::erro, {}, "não corresponde à imagem declarada"});
    c.push_back({"jxl_1073741824x1073741824", [] { return jxl_de_tamanho(1u << 30, 1u << 30); }, desfecho::erro});
    c.push_back({"jxl_maior_que_o_cabecalho", [] { return jxl_de_tamanho(48, 48); }, desfecho::erro});
    for (const char* ts : {sintaxe::htj2k_sem_perda, sintaxe::htj2k_rpcl, sintaxe::htj2k, sintaxe::jxl_sem_perda,
                           sintaxe::jxl_jpeg, sintaxe::jxl})
        c.push_back({std::string("fluxo_cortado_") + std::string(ts).substr(std::string(ts).rfind('.') + 1),
                     [ts] { return com_fluxo_cortado(pequena(ts, 8, "RGB")); }, desfecho::erro, {}, "incompleto"});

    c.push_back({"paleta_de_0_entradas", [] { return paleta_com_descritores(0, 0, 8); }, desfecho::erro_ou_imagem});
    c.push_back({"paleta_de_65535_entradas", [] { return paleta_com_descritores(65535, 0, 8); }, desfecho::erro_ou_imagem});
    c.push_back({"paleta_de_7_bits", [] { return paleta_com_descritores(256, 0, 7); }, desfecho::erro_ou_imagem});
    c.push_back({"paleta_primeiro_valor_fora", [] { return paleta_com_descritores(256, 65000, 8); }, desfecho::erro_ou_imagem});
    c.push_back({"amostras_por_pixel_2", [] { return com_us(bytes_base(bases[0]), {{0x0002, 2}}); }, desfecho::erro_ou_imagem});
    c.push_back({"amostras_por_pixel_4", [] { return com_us(bytes_base(bases[0]), {{0x0002, 4}}); }, desfecho::erro_ou_imagem});
    c.push_back({"configuracao_planar_2",
                 [] { return com_us(bytes_de_fixture(pequena(sintaxe::explicita_le, 8, "RGB")), {{0x0006, 2}}); },
                 desfecho::erro_ou_imagem});
    c.push_back({"ybr_partial_420",
                 [] { return com_fotometrica(bytes_de_fixture(pequena(sintaxe::explicita_le, 8, "RGB")), "YBR_PARTIAL_420"); },
                 desfecho::erro_ou_imagem});
    c.push_back({"ybr_partial_420_jpeg", [] { return com_fotometrica(jpeg(), "YBR_PARTIAL_420"); }, desfecho::erro_ou_imagem});
    c.push_back({"bits_alocados_1", [] { return com_bits(1, 1); }, desfecho::erro_ou_imagem});
    c.push_back({"bits_alocados_12", [] { return com_bits(12, 12); }, desfecho::erro_ou_imagem});
    c.push_back({"bits_alocados_64", [] { return com_bits(64, 64); }, desfecho::erro_ou_imagem});
    c.push_back({"bits_armazenados_acima_dos_alocados", [] { return com_bits(16, 24); }, desfecho::erro_ou_imagem});

    c.push_back({"cem_mil_fragmentos", cem_mil_fragmentos, desfecho::erro_ou_imagem});
    c.push_back({"fragmentos_vazios", [] { return jpeg_em_itens({0, 2, 0}); }, desfecho::erro_ou_imagem});
    c.push_back({"fragmento_de_tamanho_impar", [] { return jpeg_em_itens({3}); }, desfecho::erro_ou_imagem});
    c.push_back({"fragmento_de_tamanho_indefinido", fragmento_de_tamanho_indefinido, desfecho::erro_ou_imagem});
    // A frame may be split anywhere between fragments: still the image.
    c.push_back({"cabecalho_jpeg_entre_fragmentos", [] { return jpeg_em_itens({6, 14}); }, desfecho::imagem});
    c.push_back({"sequencia_dentro_dos_pixels", sequencia_dentro_dos_pixels, desfecho::erro_ou_imagem});
    c.push_back({"rle_com_0xFFFFFFFF_segmentos", [] { return rle_com_segmentos(0xFFFFFFFF); }, desfecho::erro});

    c.push_back({"conjunto_de_caracteres_de_8_mib", [] { return conjunto_de_caracteres_gigante(8u << 20); },
                 desfecho::erro_ou_imagem});
    c.push_back({"bomba_deflate", [] { return bomba_deflate(2ull << 30); }, desfecho::erro_ou_imagem});
    // Each frame is bounded before anything is allocated for it, and a cut
    // deflated stream ends the read where its bytes end, whatever it claims.
    c.push_back({"deflate_24000x24000", [] { return deflate_de_tamanho(24000, 24000); }, desfecho::erro, {},
                 "a imagem é grande demais para exibir (24000 x 24000)", {}, 64});
    c.push_back({"deflate_24000x24000_cortado", [] { return deflate_de_tamanho(24000, 24000).substr(0, 1600); },
                 desfecho::erro, {}, "a imagem é grande demais para exibir (24000 x 24000)", {}, 64});
    c.push_back({"deflate_16000x16000_cortado", [] { return deflate_de_tamanho(16000, 16000).substr(0, 1600); },
                 desfecho::erro, {}, "o arquivo está incompleto", {}, 64});
    // A VOI LUT that is not what its descriptor says is left on disk: the
    // image still opens.
    c.push_back({"lut_voi_de_768_mib", [] { return deflate_com_lut_voi(0, 16, 768u << 20); }, desfecho::imagem, {}, {},
                 {}, 64});
    c.push_back({"lut_voi_de_65536_entradas_e_7_bits", [] { return deflate_com_lut_voi(0, 7, 1u << 17); },
                 desfecho::imagem});

    c.push_back({"fifo", nullptr, desfecho::erro, {}, nao_comum, criar_fifo});
    c.push_back({"link_para_dev_zero", nullptr, desfecho::erro, {}, nao_comum, criar_link_para_dev_zero});
    c.push_back({"esparso_de_64_gib", nullptr, desfecho::erro_ou_imagem, {}, {}, criar_esparso});
    c.push_back({"cresce_durante_a_leitura", nullptr, desfecho::erro_ou_imagem, {}, {}, criar_crescente});
    return c;
}

// Generous for the answers at stake (a few kilobytes), far below what one
// absurd allocation in this process would cost.
constexpr long max_rss_kib = 1l << 20;

// Readers that end become our children even if their parent was not us, so
// that a process the reader left behind cannot escape the check.
void adotar_orfaos() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

// True when this process has no child left, running or ended.
bool sem_filhos()
{
    int status;
    return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

preparo criar_entrada(const caso_hostil& caso, const fs::path& arquivo)
{
    if (caso.criar) return caso.criar(arquivo);
    escrever(arquivo, caso.gerar());
    return nullptr;
}

void verificar(const caso_hostil& caso, const mirevo::cliente_leitor& cliente, const fs::path& arquivo)
{
    try {
        const mirevo::exame_lido exame = cliente.ler(arquivo.string());
        EXPECT_NE(caso.esperado, desfecho::erro) << "o arquivo deveria ser recusado";
        const auto& px = exame.pixels;
        EXPECT_EQ(px.dados.size(), px.total_amostras() * mirevo::bytes_por_amostra(px.tipo));
        if (!caso.amostras.empty()) {
            ASSERT_EQ(px.total_amostras(), caso.amostras.size());
            for (std::size_t i = 0; i < caso.amostras.size(); ++i) EXPECT_EQ(px.amostra(i), caso.amostras[i]);
        }
    } catch (const mirevo::erro_leitura& e) {
        const std::string texto = e.what();
        EXPECT_NE(caso.esperado, desfecho::imagem) << texto;
        EXPECT_FALSE(texto.empty());
        // The user never sees how the reader ended.
        EXPECT_EQ(texto.find("sinal"), std::string::npos) << texto;
        EXPECT_EQ(texto.find("excedeu o limite"), std::string::npos) << texto;
        EXPECT_NE(texto.find(caso.mensagem), std::string::npos) << texto;
    }
}

// The lock ends the reader with SIGSYS when it makes a call decoding was
// not expected to need, and the client words that as a damaged file; so
// the reader also runs here on its own, where its end shows. In a sanitizer
// build a report ends it the same way (writing one needs /proc), which
// there stands for the fault the report would have named.
// Its peak memory is checked here too, outside a sanitizer build (whose
// shadow memory would count).
void verificar_trava(const caso_hostil& caso, const fs::path& arquivo)
{
    long pico_kib = 0;
    const auto fim = executar_leitor(mirevo::caminho_leitor_padrao(), arquivo, mirevo::limites_carga.tempo, {}, &pico_kib);
    if (fim) {
        EXPECT_FALSE(WIFSIGNALED(*fim) && WTERMSIG(*fim) == SIGSYS)
            << (mirevo::limita_memoria_do_filho ? "a trava barrou o leitor" : "relatório de um sanitizador");
        if (caso.pico_leitor_mib > 0 && mirevo::limita_memoria_do_filho) {
            EXPECT_LT(pico_kib, caso.pico_leitor_mib * 1024) << "memória do leitor";
        }
    }
}

class arquivo_hostil : public testing::TestWithParam<caso_hostil> {};

TEST_P(arquivo_hostil, da_erro_ou_imagem_bem_formada)
{
    const caso_hostil& caso = GetParam();
    adotar_orfaos();
    pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("hostil.dcm");
    {
        const preparo em_curso = criar_entrada(caso, arquivo);
        const mirevo::cliente_leitor cliente(mirevo::limites_carga);
        verificar(caso, cliente, arquivo);
        verificar_trava(caso, arquivo);
    }
    EXPECT_TRUE(sem_filhos()) << "ficou um processo para trás";
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    EXPECT_LT(uso.ru_maxrss, max_rss_kib);
}

INSTANTIATE_TEST_SUITE_P(hostis, arquivo_hostil, testing::ValuesIn(casos()),
                         [](const auto& info) { return info.param.nome; });

// The entries of a folder, by name.
std::set<std::string> entradas(const fs::path& pasta)
{
    std::set<std::string> nomes;
    for (const auto& e : fs::directory_iterator(pasta)) nomes.insert(e.path().filename().string());
    return nomes;
}

// Runs with the working folder changed, restored at the end.
class pasta_de_trabalho {
public:
    explicit pasta_de_trabalho(const fs::path& pasta) : anterior_(fs::current_path()) { fs::current_path(pasta); }
    ~pasta_de_trabalho() { fs::current_path(anterior_); }
    pasta_de_trabalho(const pasta_de_trabalho&) = delete;
    pasta_de_trabalho& operator=(const pasta_de_trabalho&) = delete;

private:
    fs::path anterior_;
};

std::vector<caso_hostil> jpegs_truncados()
{
    std::vector<caso_hostil> c;
    for (auto& caso : casos())
        if (caso.nome.starts_with("truncado_jpeg")) c.push_back(std::move(caso));
    return c;
}

class jpeg_truncado : public testing::TestWithParam<caso_hostil> {};

// Whatever the JPEG codecs would do with a damaged stream (spill to a
// temporary file, call a helper program), the reader starts no process and
// leaves nothing in its working folder. The shared temporary folder is not
// watched: other programs write there at any moment and nothing tells whose
// a file is; the lock tests show that no file can be made by any name.
TEST_P(jpeg_truncado, nao_cria_processo_nem_arquivo)
{
    adotar_orfaos();
    pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("hostil.dcm");
    escrever(arquivo, GetParam().gerar());
    {
        const pasta_de_trabalho aqui(pasta.caminho(""));
        const mirevo::cliente_leitor cliente(mirevo::limites_carga);
        verificar(GetParam(), cliente, arquivo);
    }
    EXPECT_TRUE(sem_filhos()) << "o leitor criou um processo";
    EXPECT_EQ(entradas(pasta.caminho("")), std::set<std::string>{"hostil.dcm"});
}

INSTANTIATE_TEST_SUITE_P(hostis, jpeg_truncado, testing::ValuesIn(jpegs_truncados()),
                         [](const auto& info) { return info.param.nome; });

} // namespace
