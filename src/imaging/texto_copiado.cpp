#include "texto_copiado.h"

namespace mirevo {

std::string texto_copiado(const std::optional<texto_na_imagem>& texto, const std::vector<desenho>& desenhos)
{
    std::string saida;
    const auto linha = [&saida](const std::string& l) { saida += l + '\n'; };
    if (texto)
        for (const auto* canto : {&texto->superior_esquerdo, &texto->superior_direito, &texto->inferior_esquerdo,
                                  &texto->inferior_direito})
            for (const auto& l : *canto) linha(l);
    for (const auto& d : desenhos)
        for (const auto& r : d.rotulos) linha(r.texto);
    return saida;
}

} // namespace mirevo
