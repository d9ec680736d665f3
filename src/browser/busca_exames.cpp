#include "busca_exames.h"

#include "lista_cd.h"
#include "listagem_pasta.h"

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
    auto lista = mirevo::listar_cd(pasta_, *leitor_, &parar_);
    if (!lista) return false;
    if (!lista->aviso.empty()) emit aviso(QString::fromStdString(lista->aviso));
    for (mirevo::exame_encontrado& exame : lista->exames) reportar(std::move(exame));
    return true;
}

void busca_exames::buscar_arquivos()
{
    mirevo::buscar_dicom(
        pasta_,
        [this](std::string relativo) {
            mirevo::exame_encontrado exame;
            exame.relativo = std::move(relativo);
            reportar(std::move(exame));
        },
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
