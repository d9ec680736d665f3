#pragma once
// The distance ruler, the first and default tool: a dashed line from the
// press to the last motion, and at the release the distance, in the
// calibration's unit, 15 pixels below the release point.

#include "ferramenta.h"

#include <optional>

namespace mirevo {

class regua : public ferramenta {
public:
    void iniciar(ponto p, const contexto_medida& contexto) override;
    void mover(ponto p, const contexto_medida& contexto) override;
    void finalizar(ponto p, const contexto_medida& contexto) override;
    bool em_andamento() const override { return inicio_.has_value(); }
    desenho desenho_atual() const override;
    void limpar() override;

private:
    std::optional<ponto> inicio_;
    // The line of the drag in progress; none once a render removed it.
    std::optional<traco_linha> guia_;
    desenho feitos_;
};

} // namespace mirevo
