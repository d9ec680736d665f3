/*
 * Makes a randomly named folder under the system's temporary directory on construction and deletes
 * it with its contents on destruction, ignoring deletion errors.
 */
#include "arquivo_temporario.h"

#include <random>
#include <system_error>

namespace mirevo::testes {

pasta_temporaria::pasta_temporaria()
{
    std::random_device aleatorio;
    raiz_ = std::filesystem::temp_directory_path() / ("mirevo_leitor_" + std::to_string(aleatorio()));
    std::filesystem::create_directories(raiz_);
}

pasta_temporaria::~pasta_temporaria()
{
    std::error_code ignorado;
    std::filesystem::remove_all(raiz_, ignorado);
}

} // namespace mirevo::testes
