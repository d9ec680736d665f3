#pragma once
// The one failure every piece of the reader and its client throws.

#include <memory>
#include <stdexcept>
#include <string>

namespace mirevo {

// A failure to obtain an exam; what() is the Brazilian Portuguese text shown
// after "Erro: ".
struct erro_leitura : std::runtime_error {
    using std::runtime_error::runtime_error;
    erro_leitura(const std::string& mensagem, const std::string& detalhe)
        : std::runtime_error(mensagem), detalhe_(std::make_shared<const std::string>(detalhe)) {}

    // The technical reason behind the message (a reader's signal, a malformed
    // field), for logs and mirevo_render's stderr only; empty when none.
    const std::string& detalhe() const noexcept
    {
        static const std::string nenhum;
        return detalhe_ ? *detalhe_ : nenhum;
    }

private:
    std::shared_ptr<const std::string> detalhe_;  // copying an exception must not throw
};

} // namespace mirevo
