#pragma once
// The Cobb tool: two lines, one drag each, anywhere on the image; the angle
// between them, within [0, 90] degrees, is labelled halfway between their
// middles.

#include "dois_tracos.h"

namespace mirevo {

class ferramenta_cobb : public ferramenta_dois_tracos {
protected:
    ponto inicio_segundo(const traco_linha& primeiro, ponto p) const override;
    std::optional<double> medir(const traco_linha& primeiro, const traco_linha& segundo,
                                const distancia_regua& distancia) const override;
    ponto posicao_rotulo(const traco_linha& primeiro, const traco_linha& segundo) const override;
};

} // namespace mirevo
