/*
 * Turns a data set's rescale and window elements into display windows and applies them to stored
 * samples. opcoes_exibicao builds the selector's list, and each window in it comes from
 * janela_do_exame, which takes slope and intercept from reescala_do_exame. For a sample,
 * janela_exibicao::aplicar rescales first, then uses either the LUT or the linear window, and
 * inverts last. An unusable rescale still gives working windows on the stored values, but
 * em_hounsfield then turns the CT presets off.
 */
#include "janela.h"

#include "normalizacao.h"

#include <algorithm>
#include <cmath>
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

// Splits at each backslash and keeps empty values in between, so that entry i still belongs to
// window i. A trailing backslash adds no last empty value, so the result can be shorter than the
// list of windows and callers check the index.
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

// The LUT Descriptor gives the number of entries (0 for 65536), the first
// mapped value and the bits per entry (8 to 16). The first mapped value is
// signed when the values it maps can be negative, whatever its VR said.
std::shared_ptr<const lut_voi> lut_do_exame(const conjunto_exame& ds)
{
    const std::vector<double> descritor = ds.numeros("VOILUTDescriptor");
    const std::vector<double> dados = ds.numeros("VOILUTData");
    if (descritor.size() != 3 || dados.empty() || descritor[2] < 8 || descritor[2] > 16) return nullptr;
    const std::size_t declaradas = descritor[0] == 0 ? 65536 : std::size_t(descritor[0]);
    // Too few entries reject the whole LUT; surplus ones are ignored, as the loop below stops at
    // the declared count.
    if (dados.size() < declaradas) return nullptr;
    auto lut = std::make_shared<lut_voi>();
    lut->primeiro = descritor[1];
    const std::vector<double> intercepto = ds.numeros("RescaleIntercept");
    const bool negativos = ds.valor("PixelRepresentation", "0") == "1" || (!intercepto.empty() && intercepto[0] < 0);
    // A negative first value read as unsigned 16 bits is brought back here: 64512 becomes -1024.
    if (negativos && lut->primeiro > 32767) lut->primeiro -= 65536;
    lut->bits = int(descritor[2]);
    lut->entradas.reserve(declaradas);
    // The clamp comes before the cast because converting an out-of-range double to uint16_t is
    // undefined.
    for (std::size_t i = 0; i < declaradas; ++i) lut->entradas.push_back(std::uint16_t(std::clamp(dados[i], 0.0, 65535.0)));
    return lut;
}

} // namespace

double janela_linear(double x, double centro, double largura)
{
    const double w = std::max(largura, 1.0);
    const double base = centro - 0.5;
    // With centre 40 and width 80, base is 39.5 and the edges are 0 and 79, so x = 39.5 gives
    // 127.5. At width 1 both edges fall on base and one of the two returns takes any number, so
    // the division by w - 1 = 0 is not reached.
    if (x <= base - (w - 1) / 2) return 0;
    if (x > base + (w - 1) / 2) return 255;
    return std::clamp(((x - base) / (w - 1) + 0.5) * 255.0, 0.0, 255.0);
}

double aplicar_lut(const lut_voi& lut, double x)
{
    // Both cases must leave before the index is computed: size() - 1 would wrap on an empty table,
    // and a NaN passes through clamp and has no defined conversion to an index.
    if (lut.entradas.empty() || std::isnan(x)) return 0;
    const double indice = std::clamp(std::floor(x - lut.primeiro), 0.0, double(lut.entradas.size() - 1));
    // The largest output the bit depth allows: 12 bits give 4095, which maps to 255. An entry
    // above it is capped by the min below.
    const double maximo = double((std::uint32_t(1) << std::clamp(lut.bits, 1, 16)) - 1);
    return std::min(lut.entradas[std::size_t(indice)] / maximo, 1.0) * 255.0;
}

double janela_exibicao::aplicar(double armazenado) const
{
    const double x = valor_modalidade(armazenado);
    const double y = lut ? aplicar_lut(*lut, x) : janela_linear(x, centro, largura);
    // Inversion follows the window, so centre and width keep their meaning in modality values for
    // MONOCHROME1 too.
    return inverter ? 255.0 - y : y;
}

janela_exibicao janela_do_exame(const conjunto_exame& ds, double centro, double largura)
{
    janela_exibicao j;
    const reescala_modalidade r = reescala_do_exame(ds);
    j.inclinacao = r.inclinacao;
    j.intercepto = r.intercepto;
    j.inverter = minimo_branco(ds);
    j.centro = centro;
    j.largura = largura;
    return j;
}

reescala_modalidade reescala_do_exame(const conjunto_exame& ds)
{
    reescala_modalidade r;
    const bool tem_inclinacao = ds.contem("RescaleSlope"), tem_intercepto = ds.contem("RescaleIntercept");
    r.declarada = tem_inclinacao || tem_intercepto;
    // numeros() gives nothing for a NaN, an infinity or any text that is
    // not a number.
    const std::vector<double> inclinacao = ds.numeros("RescaleSlope"), intercepto = ds.numeros("RescaleIntercept");
    // A present element whose text is not a number yields an empty list, so its size differs from
    // 1 and it counts as invalid, not as absent.
    r.invalida = (tem_inclinacao && (inclinacao.size() != 1 || inclinacao[0] == 0))
              || (tem_intercepto && intercepto.size() != 1);
    // Leaves before either value is copied, so a good slope is never paired with a bad intercept.
    if (r.invalida) return r;
    if (tem_inclinacao) r.inclinacao = inclinacao[0];
    if (tem_intercepto) r.intercepto = intercepto[0];
    return r;
}

bool em_hounsfield(const conjunto_exame& ds)
{
    const reescala_modalidade r = reescala_do_exame(ds);
    return ds.valor("Modality", "") == "CT" && r.declarada && !r.invalida;
}

std::vector<opcao_exibicao> opcoes_exibicao(const conjunto_exame& ds)
{
    std::vector<opcao_exibicao> opcoes{{"padrao", "Padrão (mín–máx)", std::nullopt, true}};

    const std::vector<double> centros = ds.numeros("WindowCenter"), larguras = ds.numeros("WindowWidth");
    const std::vector<std::string> explicacoes = valores_texto(ds, "WindowCenterWidthExplanation");
    // A file may list thousands of windows; nobody picks among more than a
    // few dozen, and each costs the selector an entry.
    const std::size_t janelas = std::min({centros.size(), larguras.size(), maximo_janelas_arquivo});
    for (std::size_t i = 0; i < janelas; ++i) {
        std::string nome = "Janela do arquivo";
        if (janelas > 1 && i < explicacoes.size() && !explicacoes[i].empty()) nome += ": " + explicacoes[i];
        else if (janelas > 1) nome.append(" ").append(std::to_string(i + 1));
        std::string chave = "arquivo";
        // Keys run arquivo, arquivo2, arquivo3: the first window carries no number.
        if (i > 0) chave.append(std::to_string(i + 1));
        opcoes.push_back({std::move(chave), std::move(nome), janela_do_exame(ds, centros[i], larguras[i]), true});
    }
    if (auto lut = lut_do_exame(ds)) {
        // Centre 0 and width 1 only fill the fields; aplicar ignores them once lut is set.
        janela_exibicao j = janela_do_exame(ds, 0, 1);
        j.lut = std::move(lut);
        const std::string explicacao = ds.valor("VOILUTExplanation", "");
        std::string nome = "Janela do arquivo";
        if (janelas > 0) nome.append(": ").append(explicacao.empty() ? "LUT" : explicacao);
        // The LUT takes the plain key only when no window has claimed it, which keeps the keys
        // distinct.
        opcoes.push_back({janelas == 0 ? "arquivo" : "arquivo_lut", std::move(nome), std::move(j), true});
    } else if (janelas == 0) {
        opcoes.push_back({"arquivo", "Janela do arquivo", std::nullopt, false});
    }

    const bool tomografia = em_hounsfield(ds);
    for (const predefinida& p : predefinidas)
        opcoes.push_back({p.chave, p.nome, janela_do_exame(ds, p.centro, p.largura), tomografia});
    return opcoes;
}

} // namespace mirevo
