// A library named like one the reader needs, planted in the folder the
// reader is started from, never loads: it would run before main, and so
// before the lock. Programs look for libraries in no folder relative to the
// current one (see verificar_runpath.sh for every built program).
#include "arquivo_temporario.h"
#include "cliente_leitor.h"
#include "execucao_direta.h"
#include "fixtures_dicom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>

namespace {

using namespace mirevo::testes;
namespace fs = std::filesystem;

TEST(biblioteca_plantada, nao_e_carregada_pela_pasta_atual)
{
    pasta_temporaria pasta;
    for (const char* nome : {"libopenjp2.so.7", "libseccomp.so.2"})
        fs::copy_file(MIREVO_BIBLIOTECA_PLANTADA, pasta.caminho(nome));
    const auto arquivo = pasta.caminho("exame.dcm");
    escrever_dicom(arquivo, opcoes_fixture{});

    const auto fim = executar_leitor(mirevo::caminho_leitor_padrao(), arquivo, mirevo::limites_carga.tempo,
                                     pasta.caminho(""));
    ASSERT_TRUE(fim) << "o leitor não terminou";
    EXPECT_FALSE(fs::exists(pasta.caminho("biblioteca_plantada_carregada"))) << "a biblioteca plantada rodou";
    EXPECT_TRUE(WIFEXITED(*fim) && WEXITSTATUS(*fim) == 0) << descrever_fim(*fim);
}

} // namespace
