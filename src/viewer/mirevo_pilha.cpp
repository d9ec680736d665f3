// Stacks: the series of the exam on show read header by header, its stack
// stepped through with the frame control, each image read by the isolated
// reader and the rest read ahead. What is decided (the stacks, their order,
// the read-ahead order, what the cache keeps) is the core's; this file wires
// it to the window.

#include "mirevo.h"

#include "antecipacao.h"
#include "caminho.h"
#include "nome_visivel.h"
#include "reproducao.h"
#include "serie_do_arquivo.h"

#include <QStatusBar>

#include <algorithm>
#include <thread>

#include <unistd.h>

namespace mirevo::visualizador {

namespace {

// How long a slice's failure stays in the status line.
constexpr int ms_aviso_falha = 10000;
// Images read ahead at once.
constexpr std::size_t leitores_lado_a_lado = 3;

// A batch of the read-ahead: each image, or none when it failed.
using lote_antecipado = std::vector<std::pair<std::uint32_t, std::optional<::mirevo::imagem_pilha>>>;

// One file of the stack, read and normalised off the window's thread.
::mirevo::imagem_pilha ler_imagem(const ::mirevo::cliente_leitor& leitor, const std::string& caminho,
                                  const ::mirevo::cancelamento& cancelamento)
{
    auto lido = leitor.ler(caminho, 0, &cancelamento);
    if (cancelamento.cancelado()) throw ::mirevo::erro_cancelado("imagem substituída");
    auto pixels = ::mirevo::normalizar_exame(lido);
    return {std::make_shared<const ::mirevo::conjunto_exame>(std::move(lido.ds)), std::move(pixels)};
}

// The stack of the file on show, as full paths in order, and the file's
// place; none when it is alone.
struct pilha_lida {
    std::vector<std::string> arquivos;
    std::uint32_t indice = 0;
};

std::optional<pilha_lida> ler_pilha(const std::string& caminho, const std::string& pasta_cd,
                                    const ::mirevo::cancelamento& cancelamento)
{
    const ::mirevo::serie_lida serie = ::mirevo::ler_serie(caminho, pasta_cd, &cancelamento);
    const auto lugar = ::mirevo::lugar_do_arquivo(serie);
    const auto& pilha = serie.pilhas[lugar.pilha];
    if (pilha.arquivos.size() < 2) return std::nullopt;
    pilha_lida lida;
    lida.indice = std::uint32_t(lugar.indice);
    for (std::size_t i : pilha.arquivos) lida.arquivos.push_back(::mirevo::juntar_caminho(serie.pasta, serie.imagens[i].nome));
    // The file on show keeps the path it was opened by.
    lida.arquivos[lida.indice] = caminho;
    return lida;
}

} // namespace

std::size_t orcamento_pilha_sistema()
{
    const long paginas = ::sysconf(_SC_PHYS_PAGES);
    const long tamanho = ::sysconf(_SC_PAGESIZE);
    const std::uint64_t memoria = paginas > 0 && tamanho > 0 ? std::uint64_t(paginas) * std::uint64_t(tamanho) : 0;
    return ::mirevo::orcamento_pilha(memoria);
}

std::uint32_t mirevo::indice_exibido() const { return pilha_ ? pilha_->exibida : exibido_.quadro(); }

void mirevo::sair_da_pilha()
{
    leitura_serie.cancelar();
    leitura_imagem.cancelar();
    antecipacao.cancelar();
    pilha_.reset();
    cache_pilha_.limpar();
    falhas_pilha_.clear();
}

void mirevo::montar_pilha(const std::optional<std::string>& pasta_lista)
{
    sair_da_pilha();
    if (vista_.quadros() > 1)
        return;
    // A CD's folder names the series through its DICOMDIR; without one the
    // series is the folder's own, found by Series Instance UID.
    const std::string pasta_cd = pasta_lista.value_or(std::string());
    try {
        leitura_serie.iniciar<std::optional<pilha_lida>>(
            [caminho = caminho_exame_, pasta_cd](const ::mirevo::cancelamento& c) {
                return ler_pilha(caminho, pasta_cd, c);
            },
            [this](std::optional<pilha_lida>&& lida) {
                if (lida) {
                    pilha_ = pilha_exibida{std::move(lida->arquivos), lida->indice};
                    cache_pilha_.guardar(pilha_->exibida, {std::make_shared<const ::mirevo::conjunto_exame>(*ds),
                                                           exibido_.pixel_original()},
                                         pilha_->exibida);
                    while (leitores_antecipacao.size() < leitores_lado_a_lado)
                        leitores_antecipacao.push_back(std::make_shared<const ::mirevo::cliente_leitor>(
                            ::mirevo::limites_carga, leitor_carga->executavel()));
                    if (!leitor_quadros)
                        leitor_quadros = std::make_shared<const ::mirevo::cliente_leitor>(
                            ::mirevo::limites_carga, leitor_carga->executavel());
                    leitor_quadros->preparar_em_segundo_plano();
                    quadros_por_segundo_exame = ::mirevo::quadros_por_segundo(*ds, ::mirevo::taxa_padrao_pilha);
                    iniciar_quadros();
                    antecipar();
                }
                emit pilha_montada();
            },
            // A series that cannot be read leaves the file alone on show, as before.
            [this](std::exception_ptr) { emit pilha_montada(); });
    } catch (...) {
        emit pilha_montada();
    }
}

void mirevo::mostrar_imagem_pilha(std::uint32_t indice)
{
    const std::uint32_t exibida = pilha_->exibida;
    if (indice != exibida) sentido_pilha_ = indice > exibida ? 1 : -1;
    if (indice == exibida) {
        // Back to the image on show: a read still going would replace it.
        leitura_imagem.cancelar();
        return;
    }
    if (const auto guardada = cache_pilha_.obter(indice); guardada.pixels) {
        leitura_imagem.cancelar();
        exibir_imagem_pilha(indice, guardada);
        return;
    }
    ler_imagem_pilha(indice);
}

void mirevo::ler_imagem_pilha(std::uint32_t indice)
{
    const auto falhar = [this, indice](const std::exception_ptr& erro) {
        relatar_falha_pilha(erro, indice);
        emit imagem_pilha_terminada();
    };
    try {
        leitura_imagem.iniciar<::mirevo::imagem_pilha>(
            [leitor = leitor_quadros, caminho = pilha_->arquivos[indice]](const ::mirevo::cancelamento& c) {
                return ler_imagem(*leitor, caminho, c);
            },
            [this, indice](::mirevo::imagem_pilha&& imagem) {
                cache_pilha_.guardar(indice, imagem, vista_.quadro());
                if (indice == vista_.quadro()) exibir_imagem_pilha(indice, imagem);
                emit imagem_pilha_terminada();
            },
            falhar);
    } catch (...) {
        falhar(std::current_exception());
    }
}

void mirevo::exibir_imagem_pilha(std::uint32_t indice, const ::mirevo::imagem_pilha& imagem)
{
    // Every image of a stack has the stack's rows and columns, so the render
    // keeps the zoom, the pan, the turn and the adjustments exactly; the
    // summary, the on-image text and the millimetres follow the file.
    exibido_ = ::mirevo::exame_em_exibicao(imagem.pixels);
    ds = *imagem.ds;
    vista_.definir_calibracao(::mirevo::calibracao_pixel(*ds));
    pilha_->exibida = indice;
    caminho_exame_ = pilha_->arquivos[indice];
    atualizar_imagem();
    exibir_metadados();
    atualizar_sobreposicao();
    antecipar();
}

void mirevo::antecipar()
{
    if (!pilha_ || antecipacao.em_andamento())
        return;
    const std::uint32_t atual = pilha_->exibida;
    const std::size_t custo = ::mirevo::cache_pilha::custo(*exibido_.pixel_original());
    std::vector<std::pair<std::uint32_t, std::string>> escolhidas;
    std::size_t reservado = 0;
    while (escolhidas.size() < leitores_antecipacao.size()) {
        const auto proxima = ::mirevo::proxima_antecipacao(
            atual, sentido_pilha_, std::uint32_t(pilha_->arquivos.size()), [&](std::uint32_t i) {
                return cache_pilha_.contem(i) || falhas_pilha_.count(i) != 0
                       || std::any_of(escolhidas.begin(), escolhidas.end(), [i](const auto& e) { return e.first == i; });
            });
        // Room for it besides the ones already chosen.
        if (!proxima || !cache_pilha_.cabe(*proxima, custo + reservado, atual)) break;
        reservado += custo;
        escolhidas.emplace_back(*proxima, pilha_->arquivos[*proxima]);
    }
    if (escolhidas.empty())
        return;
    try {
        antecipacao.iniciar<lote_antecipado>(
            [leitores = leitores_antecipacao, escolhidas](const ::mirevo::cancelamento& c) {
                lote_antecipado lote(escolhidas.size());
                {
                    std::vector<std::jthread> linhas;
                    for (std::size_t k = 0; k < escolhidas.size(); ++k)
                        linhas.emplace_back([&, k] {
                            lote[k].first = escolhidas[k].first;
                            try {
                                lote[k].second = ler_imagem(*leitores[k], escolhidas[k].second, c);
                            } catch (...) {
                            }
                        });
                }
                if (c.cancelado()) throw ::mirevo::erro_cancelado("antecipação substituída");
                return lote;
            },
            [this](lote_antecipado&& lote) {
                // A failure is reported only when the user asks for that
                // image: reading ahead is no request.
                for (auto& [indice, imagem] : lote) {
                    if (imagem) cache_pilha_.guardar(indice, std::move(*imagem), pilha_->exibida);
                    else falhas_pilha_.insert(indice);
                }
                if (reproduzindo()) tique_reproducao();
                antecipar();
            },
            [](std::exception_ptr) {});
    } catch (...) {
    }
}

void mirevo::relatar_falha_pilha(const std::exception_ptr& erro, std::uint32_t indice)
{
    QString motivo;
    try {
        std::rethrow_exception(erro);
    } catch (const std::bad_alloc&) {
        motivo = QStringLiteral("memória insuficiente");
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    }
    std::string_view nome = pilha_->arquivos[indice];
    nome.remove_prefix(nome.rfind('/') + 1);
    statusBar()->showMessage(QStringLiteral("Imagem %1 não pôde ser lida: %2 (Arquivo: %3)")
                                 .arg(indice + 1)
                                 .arg(motivo, ::mirevo::nome_visivel(nome)),
                             ms_aviso_falha);
    // The image on show stays, and so does the control's account of it.
    falhas_pilha_.insert(indice);
    parar_reproducao();
    vista_.definir_quadro(pilha_->exibida);
    atualizar_controle_quadros();
}

} // namespace mirevo::visualizador
