#include "texto_na_imagem.h"

#include "textos_exame.h"

#include <cstdio>
#include <string_view>

namespace mirevo {

namespace {

// The element's value through the summary's filter; none when it is missing
// or shows nothing.
std::optional<std::string> valor(const conjunto_exame& ds, std::string_view chave)
{
    if (!ds.contem(chave)) return std::nullopt;
    std::string texto = valor_exibivel(ds.valor(chave, ""), limite_valor_na_imagem);
    if (texto.empty() || texto == " ") return std::nullopt;
    return texto;
}

void anexar(std::vector<std::string>& linhas, std::string_view prefixo, const std::optional<std::string>& texto)
{
    if (texto) linhas.push_back(std::string(prefixo) + *texto);
}

std::string numero(double valor)
{
    char texto[32];
    std::snprintf(texto, sizeof texto, "%g", valor);
    return texto;
}

std::vector<std::string> paciente(const conjunto_exame& ds)
{
    std::vector<std::string> linhas;
    // An anonymised exam says so, rather than leave a reader wondering
    // whether the name was cut off.
    const std::string nome = nome_legivel(valor(ds, "PatientName").value_or(""));
    linhas.push_back(nome.find_first_not_of(' ') == std::string::npos ? "Sem nome" : nome);
    anexar(linhas, "ID ", valor(ds, "PatientID"));
    const auto nascimento = valor(ds, "PatientBirthDate");
    anexar(linhas, "Nasc. ", nascimento ? std::optional(data_dia_mes_ano(*nascimento)) : std::nullopt);
    anexar(linhas, "Sexo ", valor(ds, "PatientSex"));
    return linhas;
}

std::vector<std::string> estudo(const conjunto_exame& ds)
{
    std::vector<std::string> linhas;
    anexar(linhas, "", valor(ds, "InstitutionName"));
    const auto data = valor(ds, "StudyDate");
    anexar(linhas, "", data ? std::optional(data_dia_mes_ano(*data)) : std::nullopt);
    anexar(linhas, "", valor(ds, "StudyDescription"));
    const auto serie = valor(ds, "SeriesNumber");
    const auto instancia = valor(ds, "InstanceNumber");
    std::string posicao;
    if (serie) posicao = "Série " + *serie;
    if (serie && instancia) posicao += "  ";
    if (instancia) posicao += "Imagem " + *instancia;
    if (!posicao.empty()) linhas.push_back(posicao);
    return linhas;
}

std::vector<std::string> vista_atual(const estado_na_imagem& estado)
{
    std::vector<std::string> linhas{"Zoom " + std::to_string(estado.zoom_percentual) + "%",
                                    estado.janela.value_or("Padrão")};
    if (estado.quadros > 1)
        linhas.push_back("Quadro " + std::to_string(std::uint64_t{estado.quadro} + 1) + "/"
                         + std::to_string(estado.quadros));
    return linhas;
}

std::vector<std::string> aquisicao(const conjunto_exame& ds)
{
    std::vector<std::string> linhas;
    anexar(linhas, "", valor(ds, "Modality"));
    const auto linhas_imagem = valor(ds, "Rows");
    const auto colunas = valor(ds, "Columns");
    if (linhas_imagem && colunas) linhas.push_back(*linhas_imagem + " × " + *colunas);
    const auto espessura = ds.numeros("SliceThickness");
    if (espessura.size() == 1) linhas.push_back("Espessura " + numero(espessura.front()) + " mm");
    return linhas;
}

} // namespace

texto_na_imagem montar_texto_na_imagem(const conjunto_exame& ds, const estado_na_imagem& estado)
{
    return {paciente(ds),
            estudo(ds),
            vista_atual(estado),
            aquisicao(ds),
            orientacao_exibida(ds, estado.transformacao_exibida),
            barra_de_escala(estado.escala_tela, estado.calibracao_exame, estado.transformacao_exibida,
                            estado.largura_visor / 5)};
}

std::string rotulo_barra(const barra_escala& barra)
{
    return std::to_string(barra.milimetros) + " mm";
}

} // namespace mirevo
