#pragma once
// The angle tool: the first drag draws the vertex and the first arm, the
// second drag the other arm from the same vertex; the angle, within
// [0, 180] degrees, is labelled above the vertex.

#include "dois_tracos.h"

namespace mirevo {

class ferramenta_angulo : public ferramenta_dois_tracos {
protected:
    ponto inicio_segundo(const traco_linha& primeiro, ponto p) const override;
    std::optional<double> medir(const traco_linha& primeiro, const traco_linha& segundo,
                                const distancia_regua& distancia) const override;
    ponto posicao_rotulo(const traco_linha& primeiro, const traco_linha& segundo) const override;
};

} // namespace mirevo
