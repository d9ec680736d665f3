#include "janela.h"

#include <algorithm>
#include <cstddef>

namespace mirevo {

namespace {

struct predefinida {
    const char* chave;
    const char* nome;
    double largura, centro;
};

// Width / level, as radiologists name them.
constexpr predefinida predefinidas[] = {
    {"cerebro", "Cérebro (80/40)", 80, 40},
    {"partes_moles", "Partes moles (400/40)", 400, 40},
    {"pulmao", "Pulmão (1500/\u2212600)", 1500, -600},
    {"osso", "Osso (2000/300)", 2000, 300},
    {"mediastino", "Mediastino (350/50)", 350, 50},
};

std::vector<std::string> valores_texto(const conjunto_exame& ds, std::string_view palavra_chave)
{
    std::vector<std::string> saida;
    const std::string texto = ds.valor(palavra_chave, "");
    std::string_view resto = texto;
    while (!resto.empty()) {
        const auto barra = resto.find('\\');
        saida.emplace_back(resto.substr(0, barra));
        if (barra == std::string_view::npos) break;
        resto.remove_prefix(barra + 1);
    }
    return saida;
}

} // namespace

double janela_linear(double x, double centro, double largura)
{
    const double w = std::max(largura, 1.0);
    const double base = centro - 0.5;
    if (x <= base - (w - 1) / 2) return 0;
    if (x > base + (w - 1) / 2) return 255;
    return std::clamp(((x - base) / (w - 1) + 0.5) * 255.0, 0.0, 255.0);
}

double janela_exibicao::aplicar(double armazenado) const
{
    const double y = janela_linear(valor_modalidade(armazenado), centro, largura);
    return inverter ? 255.0 - y : y;
}

janela_exibicao janela_do_exame(const conjunto_exame& ds, double centro, double largura)
{
    janela_exibicao j;
    const std::vector<double> inclinacao = ds.numeros("RescaleSlope"), intercepto = ds.numeros("RescaleIntercept");
    if (inclinacao.size() == 1 && inclinacao[0] != 0) j.inclinacao = inclinacao[0];
    if (intercepto.size() == 1) j.intercepto = intercepto[0];
    j.inverter = ds.valor("PhotometricInterpretation", "") == "MONOCHROME1";
    j.centro = centro;
    j.largura = largura;
    return j;
}

std::vector<opcao_exibicao> opcoes_exibicao(const conjunto_exame& ds)
{
    std::vector<opcao_exibicao> opcoes{{"padrao", "Padrão (mín–máx)", std::nullopt, true}};

    const std::vector<double> centros = ds.numeros("WindowCenter"), larguras = ds.numeros("WindowWidth");
    const std::vector<std::string> explicacoes = valores_texto(ds, "WindowCenterWidthExplanation");
    const std::size_t janelas = std::min(centros.size(), larguras.size());
    for (std::size_t i = 0; i < janelas; ++i) {
        std::string nome = "Janela do arquivo";
        if (janelas > 1 && i < explicacoes.size() && !explicacoes[i].empty()) nome += ": " + explicacoes[i];
        else if (janelas > 1) nome.append(" ").append(std::to_string(i + 1));
        std::string chave = "arquivo";
        if (i > 0) chave.append(std::to_string(i + 1));
        opcoes.push_back({std::move(chave), std::move(nome), janela_do_exame(ds, centros[i], larguras[i]), true});
    }
    if (janelas == 0) opcoes.push_back({"arquivo", "Janela do arquivo", std::nullopt, false});

    const bool tomografia = ds.valor("Modality", "") == "CT" && ds.numeros("RescaleSlope").size() == 1
                         && ds.numeros("RescaleIntercept").size() == 1;
    for (const predefinida& p : predefinidas)
        opcoes.push_back({p.chave, p.nome, janela_do_exame(ds, p.centro, p.largura), tomografia});
    return opcoes;
}

} // namespace mirevo
