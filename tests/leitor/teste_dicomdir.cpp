// DICOMDIRs whose links the tree must follow, and links it must refuse: the
// records it can place keep their place, the rest is dropped and said so.
#include "arquivo_temporario.h"
#include "decodificador.h"
#include "dicomdir.h"
#include "fixtures_dicomdir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using mirevo::testes::plano_dicomdir;

// Each file record as "patient > study > series > file", from the texts of
// the records the listing puts it under.
std::vector<std::string> caminhos(const mirevo::dicomdir_lido& d)
{
    const auto texto = [](const auto& nivel, std::uint32_t i, auto campo) -> std::string {
        return i >= 1 && i <= nivel.size() ? nivel[i - 1].*campo : "-";
    };
    std::vector<std::string> saida;
    for (const auto& r : d.registros) {
        const std::uint32_t e = r.serie >= 1 && r.serie <= d.series.size() ? d.series[r.serie - 1].estudo : 0;
        const std::uint32_t p = e >= 1 && e <= d.estudos.size() ? d.estudos[e - 1].paciente : 0;
        saida.push_back(texto(d.pacientes, p, &mirevo::paciente_dicomdir::nome) + " > "
                        + texto(d.estudos, e, &mirevo::estudo_dicomdir::descricao) + " > "
                        + texto(d.series, r.serie, &mirevo::serie_dicomdir::numero) + " > " + r.arquivo);
    }
    return saida;
}

mirevo::dicomdir_lido listar(const plano_dicomdir& plano, std::size_t maximo = mirevo::max_registros_cd)
{
    const mirevo::testes::pasta_temporaria pasta;
    const auto caminho = pasta.caminho("DICOMDIR");
    mirevo::testes::escrever_dicomdir(caminho, plano);
    mirevo::arquivo_dicom arquivo(caminho.string());
    return mirevo::listar_dicomdir(arquivo, maximo);
}

const std::vector<std::string> dois_pacientes{
    "PACIENTE^0 > ESTUDO 0 > 1 > IM0_0", "PACIENTE^0 > ESTUDO 0 > 1 > IM0_1",
    "PACIENTE^1 > ESTUDO 1 > 2 > IM1_0", "PACIENTE^1 > ESTUDO 1 > 2 > IM1_1"};

struct caso_ligacoes {
    const char* nome;
    std::function<plano_dicomdir()> plano;
    std::vector<std::string> esperado;
    bool falha;  // the listing must say something was left out
};

void PrintTo(const caso_ligacoes& c, std::ostream* os) { *os << c.nome; }

class ligacoes_dicomdir : public testing::TestWithParam<caso_ligacoes> {};

TEST_P(ligacoes_dicomdir, coloca_o_que_pode_e_avisa_do_resto)
{
    const auto lido = listar(GetParam().plano());
    EXPECT_EQ(caminhos(lido), GetParam().esperado);
    EXPECT_EQ(!lido.falha.empty(), GetParam().falha) << lido.falha;
    EXPECT_FALSE(lido.limitado);
}

plano_dicomdir com(plano_dicomdir p, const std::function<void(plano_dicomdir&)>& mudar)
{
    mudar(p);
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    dicomdir, ligacoes_dicomdir,
    testing::Values(
        caso_ligacoes{"em_ordem", [] { return mirevo::testes::plano_ligado(2, 2); }, dois_pacientes, false},
        // Images first, then series, study and patient, as some writers lay
        // them out: the links still say who is whose.
        caso_ligacoes{"ao_contrario", [] { return mirevo::testes::plano_ligado(2, 2, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}); },
                      dois_pacientes, false},
        caso_ligacoes{"embaralhado", [] { return mirevo::testes::plano_ligado(2, 2, {5, 0, 8, 3, 1, 9, 2, 7, 4, 6}); },
                      dois_pacientes, false},
        // No link at all: the file's own order, depth first.
        caso_ligacoes{"sem_ligacoes",
                      [] {
                          return com(mirevo::testes::plano_ligado(2, 2), [](plano_dicomdir& p) {
                              p.primeiro = {};
                              for (auto& r : p.registros) r.proximo = r.abaixo = {};
                          });
                      },
                      dois_pacientes, false},
        // The last image links back to the first: each is listed once.
        caso_ligacoes{"laco",
                      [] {
                          return com(mirevo::testes::plano_ligado(2, 2),
                                     [](plano_dicomdir& p) { p.registros[4].proximo.registro = 3; });
                      },
                      dois_pacientes, true},
        // The second patient lies past the file's end.
        caso_ligacoes{"alem_do_fim",
                      [] {
                          return com(mirevo::testes::plano_ligado(2, 2), [](plano_dicomdir& p) {
                              p.registros[0].proximo = {std::nullopt, 0x7FFFFFF0};
                          });
                      },
                      {"PACIENTE^0 > ESTUDO 0 > 1 > IM0_0", "PACIENTE^0 > ESTUDO 0 > 1 > IM0_1"}, true},
        // The first study's lower level is the second study: a study
        // cannot hold a study, so its series are dropped.
        caso_ligacoes{"nivel_errado",
                      [] {
                          return com(mirevo::testes::plano_ligado(2, 2),
                                     [](plano_dicomdir& p) { p.registros[1].abaixo.registro = 6; });
                      },
                      {"PACIENTE^1 > ESTUDO 1 > 2 > IM1_0", "PACIENTE^1 > ESTUDO 1 > 2 > IM1_1"}, true},
        // A link into the middle of a record names no record.
        caso_ligacoes{"no_meio_de_um_registro",
                      [] {
                          return com(mirevo::testes::plano_ligado(2, 2), [](plano_dicomdir& p) {
                              p.primeiro = {std::nullopt, 400};
                          });
                      },
                      {}, true}),
    [](const auto& info) { return std::string(info.param.nome); });

// Every record that names a file is listed, whatever its type, with the
// type as stored; records that belong elsewhere in the hierarchy are not.
TEST(dicomdir, todo_tipo_de_registro_que_nomeia_um_arquivo)
{
    auto plano = mirevo::testes::plano_ligado(1, 5);
    const char* tipos[] = {"IMAGE", "SR DOCUMENT", "RT DOSE", "ENCAP DOC", "PRESENTATION"};
    for (std::size_t i = 0; i < 5; ++i) plano.registros[3 + i].tipo = tipos[i];
    const auto lido = listar(plano);
    ASSERT_EQ(lido.registros.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(lido.registros[i].tipo, tipos[i]);
    EXPECT_TRUE(lido.falha.empty());
}

// A CD of 50,000 records: the walk is linear, and the list keeps its bound
// and says it was cut.
TEST(dicomdir, grande_fica_no_limite_e_avisa)
{
    const auto lido = listar(mirevo::testes::plano_ligado(1, 49997));
    EXPECT_EQ(lido.registros.size(), mirevo::max_registros_cd);
    EXPECT_TRUE(lido.limitado);
    EXPECT_TRUE(lido.falha.empty());
    EXPECT_EQ(lido.registros.back().arquivo, "IM0_" + std::to_string(mirevo::max_registros_cd - 1));
}

// Names and descriptions of any length are cut at the wire's bound, never
// inside a character.
TEST(dicomdir, textos_cortados_no_limite)
{
    auto plano = mirevo::testes::plano_ligado(1, 1);
    plano.registros[0].texto = std::string(mirevo::max_texto_dicomdir + 7, 'A');
    const auto lido = listar(plano);
    ASSERT_EQ(lido.pacientes.size(), 1u);
    EXPECT_EQ(lido.pacientes[0].nome.size(), mirevo::max_texto_dicomdir);
}

} // namespace
