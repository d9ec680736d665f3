#pragma once
// A private temporary folder per test, removed at the end.

#include <filesystem>
#include <string>

namespace mirevo::testes {

class pasta_temporaria {
public:
    pasta_temporaria();
    ~pasta_temporaria();
    pasta_temporaria(const pasta_temporaria&) = delete;
    pasta_temporaria& operator=(const pasta_temporaria&) = delete;
    std::filesystem::path caminho(const std::string& nome) const { return raiz_ / nome; }

private:
    std::filesystem::path raiz_;
};

} // namespace mirevo::testes
