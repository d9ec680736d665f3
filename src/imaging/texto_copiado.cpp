/*
 * Flattens the on-image fields and the drawings' labels into one string of "label: value" lines.
 */
#include "texto_copiado.h"

namespace mirevo {

std::string texto_copiado(const std::optional<texto_na_imagem>& texto, const std::vector<desenho>& desenhos)
{
    std::string saida;
    const auto linha = [&saida](const std::string& rotulo, const std::string& valor) {
        saida += rotulo + ": " + valor + '\n';
    };
    if (texto)
        for (const auto& c : texto->campos) linha(c.rotulo, c.valor);
    int numero = 0;
    for (const auto& d : desenhos) {
        // A drawing without labels takes no number: drawings with 1, 0 and 2 labels give one
        // "Medida 1" line and two "Medida 2" lines.
        if (d.rotulos.empty()) continue;
        if (numero == 0) saida += "MEDIDAS\n";
        const std::string rotulo = "Medida " + std::to_string(++numero);
        for (const auto& r : d.rotulos) linha(rotulo, r.texto);
    }
    return saida;
}

} // namespace mirevo
