// Files the reader must refuse with a clear text instead of a picture.
#include "arquivo_temporario.h"
#include "decodificador.h"
#include "fixtures_dicom.h"
#include "protocolo_leitor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

namespace {

using mirevo::testes::opcoes_fixture;
using mirevo::testes::pasta_temporaria;
namespace sintaxe = mirevo::testes::sintaxe;

struct caso_falha {
    std::string nome;
    std::function<void(const std::filesystem::path&)> criar;
    std::string trecho_da_mensagem;
};

std::ostream& operator<<(std::ostream& os, const caso_falha& c) { return os << c.nome; }

std::function<void(const std::filesystem::path&)> dicom(opcoes_fixture o)
{
    return [o](const std::filesystem::path& p) { mirevo::testes::escrever_dicom(p, o); };
}

opcoes_fixture cortado(std::string ts, long bytes)
{
    opcoes_fixture o;
    o.sintaxe = std::move(ts);
    o.cortar_final = bytes;
    return o;
}

std::function<void(const std::filesystem::path&)> texto(std::string conteudo)
{
    return [conteudo](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << conteudo; };
}

const caso_falha casos[] = {
    {"pixels_truncados", dicom(cortado(sintaxe::explicita_le, 1000)), "incompletos"},
    {"pixels_truncados_implicita", dicom(cortado(sintaxe::implicita_le, 1)), "incompletos"},
    {"pixels_truncados_be", dicom(cortado(sintaxe::explicita_be, 2)), "incompletos"},
    {"pixels_truncados_rle", dicom(cortado(sintaxe::rle, 1000)), "decodificar os pixels"},
    {"pixels_truncados_jpeg_ls", dicom(cortado(sintaxe::jpeg_ls_lossless, 1000)), "decodificar os pixels"},
    {"sem_dados_de_pixel", dicom([] { opcoes_fixture o; o.sem_pixels = true; return o; }()),
     "não contém dados de pixel"},
    {"texto_comum", texto("isto não é uma imagem\n"), "não é um DICOM válido"},
    {"arquivo_vazio", texto(""), "DICOM"},
    {"inexistente", [](const std::filesystem::path&) {}, "não existe"},
};

class falha_de_leitura : public testing::TestWithParam<caso_falha> {};

TEST_P(falha_de_leitura, vira_erro_leitura_com_texto_claro)
{
    const caso_falha& caso = GetParam();
    pasta_temporaria pasta;
    const auto arquivo = pasta.caminho("arquivo.dcm");
    caso.criar(arquivo);
    try {
        mirevo::decodificar_arquivo(arquivo.string());
        FAIL() << "a leitura deveria falhar";
    } catch (const mirevo::erro_leitura& e) {
        EXPECT_NE(std::string(e.what()).find(caso.trecho_da_mensagem), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(arquivos_recusados, falha_de_leitura, testing::ValuesIn(casos),
                         [](const auto& info) { return info.param.nome; });

} // namespace
