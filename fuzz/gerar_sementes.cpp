// Writes the seed corpora of the fuzz targets into PASTA/leitor,
// PASTA/protocolo and PASTA/textos: generated DICOM files, reader answers
// and character set samples, so no binary seed is kept in the repository.
#include "arquivos_hostis.h"
#include "protocolo_leitor.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace mirevo::testes;

// The temporary stream closes, and so flushes, at the end of the statement. ofstream creates files
// but no directories, so the folder must exist beforehand; main makes all three before the first
// seed is written.
void gravar(const fs::path& caminho, const std::string& bytes)
{
    // Written by length rather than as a C string, since the text seeds hold NUL bytes between
    // their fields.
    std::ofstream(caminho, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Common base of the image seeds: 12 rows by 10 columns, with as many bits stored as allocated.
// Callers that need another shape or bit depth change the returned copy.
opcoes_fixture fixture(const char* ts, int bits, const char* pi, int planar = 0)
{
    opcoes_fixture o;
    o.linhas = 12;
    o.colunas = 10;
    o.bits_alocados = o.bits_armazenados = bits;
    o.fotometrica = pi;
    o.sintaxe = ts;
    o.planar = planar;
    // The name is in the bytes of the declared set, not in UTF-8: \xE3 is "ã" in ISO_IR 100.
    // Changing one without the other would make the text and its declaration disagree.
    o.elementos = {{"SpecificCharacterSet", "ISO_IR 100"}, {"PatientName", "Jo\xE3o^Silva"},
                   {"PixelSpacing", "0.5\\0.5"}, {"RescaleSlope", "1"}};
    return o;
}

// Each pair holds a file name without its extension and the options its bytes are built from. The
// lambdas are called on the spot: they take a base from fixture() and set the options it has no
// parameter for.
void sementes_leitor(const fs::path& pasta)
{
    const std::vector<std::pair<const char*, opcoes_fixture>> fixtures = {
        {"implicita", fixture(sintaxe::implicita_le, 16, "MONOCHROME2")},
        {"explicita", fixture(sintaxe::explicita_le, 16, "MONOCHROME2")},
        {"be", fixture(sintaxe::explicita_be, 16, "MONOCHROME2")},
        {"deflate", fixture(sintaxe::deflate, 8, "MONOCHROME2")},
        {"rle", fixture(sintaxe::rle, 8, "RGB")},
        {"jpeg_baseline", fixture(sintaxe::jpeg_baseline, 8, "YBR_FULL_422")},
        {"jpeg_lossless", fixture(sintaxe::jpeg_lossless_sv1, 16, "MONOCHROME2")},
        {"jpeg_ls", fixture(sintaxe::jpeg_ls_lossless, 16, "MONOCHROME2")},
        {"j2k", fixture(sintaxe::j2k_lossless, 8, "YBR_RCT")},
        {"j2k_perda", fixture(sintaxe::j2k, 16, "MONOCHROME2")},
        {"rgb_planar", fixture(sintaxe::explicita_le, 8, "RGB", 1)},
        {"ybr_422", fixture(sintaxe::explicita_le, 8, "YBR_FULL_422")},
        {"paleta", fixture(sintaxe::explicita_le, 8, "PALETTE COLOR")},
        {"com_sinal", [] { auto o = fixture(sintaxe::explicita_le, 16, "MONOCHROME1"); o.com_sinal = true; o.bits_armazenados = 12; return o; }()},
        {"sem_cabecalho", [] { auto o = fixture(sintaxe::implicita_le, 16, "MONOCHROME2"); o.sem_cabecalho = true; return o; }()},
        {"sem_pixels", [] { auto o = fixture(sintaxe::explicita_le, 16, "MONOCHROME2"); o.sem_pixels = true; return o; }()},
        {"quadros", [] { auto o = fixture(sintaxe::explicita_le, 8, "MONOCHROME2"); o.quadros = 2; return o; }()},
        {"quadros_rle", [] { auto o = fixture(sintaxe::rle, 8, "RGB"); o.quadros = 2; return o; }()},
        {"quadros_j2k", [] { auto o = fixture(sintaxe::j2k_lossless, 16, "MONOCHROME2"); o.quadros = 2; return o; }()},
        {"fragmentos_sem_tabela", [] {
             auto o = fixture(sintaxe::jpeg_ls_lossless, 16, "MONOCHROME2");
             // At 16 bits a sample, 40 by 40 makes 3200 bytes a frame before compression, against
             // 240 for the base's 12 by 10.
             o.linhas = o.colunas = 40;
             o.quadros = 2;
             o.fragmento_kb = 1;
             o.tabela_deslocamentos = false;
             return o;
         }()},
        {"jpeg_12", [] { auto o = fixture(sintaxe::jpeg_estendido, 16, "MONOCHROME2"); o.bits_armazenados = 12; return o; }()},
        {"jpeg_adobe_rgb", [] { auto o = fixture(sintaxe::jpeg_baseline, 8, "RGB"); o.cores_jpeg = "adobe_rgb"; return o; }()},
        {"um_bit", [] { auto o = fixture(sintaxe::explicita_le, 1, "MONOCHROME2"); o.quadros = 3; return o; }()},
        {"ponto_flutuante", [] { auto o = fixture(sintaxe::explicita_le, 32, "MONOCHROME2"); o.bits_armazenados = 16; o.ponto_flutuante = 32; return o; }()},
        {"paleta_16_primeiro", [] { auto o = fixture(sintaxe::rle, 16, "PALETTE COLOR"); o.primeiro_mapeado = 7; return o; }()},
        {"htj2k", [] { auto o = fixture(sintaxe::j2k_lossless, 8, "MONOCHROME2"); o.sintaxe_declarada = "1.2.840.10008.1.2.4.201"; return o; }()},
    };
    for (const auto& [nome, o] : fixtures) gravar(pasta / (std::string(nome) + ".dcm"), bytes_de_fixture(o));
    gravar(pasta / "sequencias.dcm", sequencias_aninhadas(8, true));
    gravar(pasta / "j2k_ladrilhos.dcm", j2k_com_ladrilhos(64, 64));
}

// `exame` decides the kind of answer: when it is given, `erro` is ignored; when it is null, `erro`
// is written. O_TRUNC matters on a second run, where a longer earlier answer would otherwise leave
// its tail after the new one.
void gravar_resposta(const fs::path& caminho, const mirevo::exame_lido* exame, const char* erro)
{
    const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (exame != nullptr) mirevo::escrever_exame(fd, *exame);
    else mirevo::escrever_erro(fd, erro);
    ::close(fd);
}

void sementes_protocolo(const fs::path& pasta)
{
    mirevo::exame_lido e;
    e.ds.definir("PatientName", "Jo\xC3\xA3o^Silva");
    e.ds.definir("PixelSpacing", "0.5\\0.5");
    e.pixels.linhas = 3;
    e.pixels.colunas = 2;
    e.pixels.canais = 3;
    e.pixels.tipo = mirevo::tipo_amostra::u16;
    // The buffer has to agree with the shape set above: 3 rows, 2 columns, 3 channels and 2 bytes
    // per u16 sample make 36 bytes.
    e.pixels.dados.assign(3 * 2 * 3 * 2, std::byte{9});
    gravar_resposta(pasta / "exame", &e, nullptr);
    // The same object serves the next seed: the elements are emptied, while the 3 rows and 2
    // columns carry over.
    e.ds = {};
    e.pixels.canais = 1;
    e.pixels.quadros = 2;
    e.pixels.tipo = mirevo::tipo_amostra::f64;
    e.pixels.dados.assign(3 * 2 * 2 * 8, std::byte{1});
    gravar_resposta(pasta / "quadros", &e, nullptr);
    gravar_resposta(pasta / "erro", nullptr, "o arquivo não é um DICOM válido");
}

void sementes_textos(const fs::path& pasta)
{
    // Pairs of character set and value, the value in raw bytes of that set. In the ISO 2022
    // samples the \x1b sequences switch sets in the middle of the value.
    const std::vector<std::pair<std::string, std::string>> amostras = {
        {"ISO_IR 100", "Jo\xE3o^Concei\xE7\xE3o"},
        {"ISO_IR 192", "Jo\xC3\xA3o"},
        {"ISO_IR 144", "\xBF\xE3\xE8\xDA\xD8\xDD"},
        {"ISO_IR 13", "\xD4\xCF\xC0"},
        {"\\ISO 2022 IR 87", "Yamada=\x1b$B;3ED\x1b(B^\x1b$BB@O:\x1b(B"},
        {"ISO 2022 IR 13\\ISO 2022 IR 87", "\xD4\xCF\x1b$B;3\x1b(J"},
        {"\\ISO 2022 IR 149", "Hong=\x1b$)C\xfb\xf3^\x1b$)C\xd1\xce"},
        {"ISO 2022 IR 6\\ISO 2022 IR 159", "\x1b$(D\x30\x21\x1b(B"},
        {"GB18030", "\xD5\xC5^\xD0\xA1"},
        {"", "caf\xE9"},
    };
    // The number follows the order of the table, so a sample added in the middle renames the seeds
    // after it.
    int n = 0;
    for (const auto& [conjunto, valor] : amostras)
        gravar(pasta / ("charset_" + std::to_string(n++)), std::string(1, '\0') + conjunto + '\0' + valor);
    const std::vector<std::pair<std::string, std::string>> elementos = {
        {"PatientName", "Jo\xC3\xA3o^Silva"}, {"PatientSex", "M"}, {"PatientBirthDate", "19800101"},
        {"PixelSpacing", " 0.25\\0.5 "}, {"StudyDate", "20240131"}, {"Modality", "CT"}};
    std::string ds;
    // Each value is followed by a NUL too, so these 6 pairs split into 13 fields, the last one
    // empty. The text target takes fields two by two and leaves that one out.
    for (const auto& [chave, valor] : elementos) ds += chave + '\0' + valor + '\0';
    // The odd first byte selects the target's data set branch; the 0 that starts the samples above
    // selects character set decoding.
    gravar(pasta / "textos_exame", std::string(1, '\1') + ds);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "uso: fuzz_gerar_sementes PASTA\n";
        return 2;
    }
    const fs::path raiz = argv[1];
    // Creates missing parents as well and accepts folders that are already there, so a second run
    // writes over the seeds of the same names.
    for (const char* alvo : {"leitor", "protocolo", "textos"}) fs::create_directories(raiz / alvo);
    sementes_leitor(raiz / "leitor");
    sementes_protocolo(raiz / "protocolo");
    sementes_textos(raiz / "textos");
    return 0;
}
