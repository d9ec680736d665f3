#include "busca_exames.h"

#include "caminho.h"
#include "listagem_pasta.h"
#include "referencias_cd.h"

#include <algorithm>
#include <exception>

namespace {

// Entries go to the window in batches, so that a folder of thousands of
// files costs a few dozen list updates rather than one per file, while the
// first entries still show at once.
constexpr qsizetype lote_maximo = 256;
constexpr auto intervalo_lotes = std::chrono::milliseconds(100);

} // namespace

busca_exames::busca_exames(std::string pasta, std::shared_ptr<const mirevo::cliente_leitor> leitor,
                           QObject* pai)
    : QObject(pai), pasta_(std::move(pasta)), leitor_(std::move(leitor))
{
}

busca_exames::~busca_exames()
{
    parar_.cancelar();
    if (thread_.joinable()) thread_.join();
}

void busca_exames::iniciar()
{
    thread_ = std::thread([this] { executar(); });
}

void busca_exames::executar()
{
    ultimo_envio_ = std::chrono::steady_clock::now();
    try {
        if (!listar_dicomdir()) buscar_arquivos();
    } catch (const std::exception&) {
        // Whatever was found before the failure stays listed.
    }
    enviar_lote();
    emit terminada();
}

bool busca_exames::listar_dicomdir()
{
    const auto nome = mirevo::achar_dicomdir(pasta_);
    if (!nome) return false;
    std::vector<mirevo::imagem_dicomdir> imagens;
    try {
        imagens = mirevo::imagens_dicomdir(
            leitor_->ler(mirevo::juntar_caminho(pasta_, *nome), mirevo::quadro_dicomdir, &parar_));
    } catch (const mirevo::erro_leitura&) {
        // A damaged directory is no reason to show nothing: the files are
        // looked for one by one instead.
        return false;
    }
    std::vector<mirevo::exame_encontrado> exames;
    exames.reserve(imagens.size());
    bool algum = false;
    mirevo::referencias_cd referencias(pasta_);
    for (mirevo::imagem_dicomdir& imagem : imagens) {
        if (parar_.cancelado()) return true;
        mirevo::exame_encontrado exame;
        if (auto relativo = referencias.caminho(imagem.arquivo)) {
            exame.relativo = std::move(*relativo);
            algum = true;
        } else {
            exame.relativo = imagem.arquivo;
            std::replace(exame.relativo.begin(), exame.relativo.end(), '\\', '/');
            exame.ausente = true;
        }
        exame.registro = std::move(imagem);
        exames.push_back(std::move(exame));
    }
    // A directory none of whose files is here says nothing about what is.
    if (!algum) return false;
    mirevo::ordenar_exames(exames);
    for (mirevo::exame_encontrado& exame : exames) reportar(std::move(exame));
    return true;
}

void busca_exames::buscar_arquivos()
{
    mirevo::buscar_dicom(
        pasta_, [this](std::string relativo) { reportar({std::move(relativo), false, std::nullopt}); },
        [this] { return parar_.cancelado(); });
}

void busca_exames::reportar(mirevo::exame_encontrado exame)
{
    lote_.append(std::move(exame));
    if (lote_.size() >= lote_maximo || std::chrono::steady_clock::now() - ultimo_envio_ >= intervalo_lotes)
        enviar_lote();
}

void busca_exames::enviar_lote()
{
    ultimo_envio_ = std::chrono::steady_clock::now();
    if (lote_.isEmpty()) return;
    emit encontrados(lote_);
    lote_.clear();
}
