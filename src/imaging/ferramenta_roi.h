#pragma once
// The region of interest tools, elliptic and rectangular: a drag spans the
// shape, drawn as its dashed outline, and at the release the region's
// statistics on the frame on show appear below it, one label per line.

#include "ferramenta.h"
#include "roi_estatisticas.h"
#include "roi_regiao.h"

#include <optional>
#include <string>
#include <vector>

namespace mirevo {

// The label lines for a region's statistics: the mean ("Média 41.2 HU", in
// HU only for Hounsfield units; a colour image's three channel means
// instead), the deviation, minimum and maximum, the area in mm² or px², and
// "Reescala inválida: valores armazenados" when the rescale is unusable.
std::vector<std::string> textos_roi(const estatisticas_roi& e);

class ferramenta_roi : public ferramenta {
public:
    explicit ferramenta_roi(forma_roi forma) : forma_(forma) {}

    void iniciar(ponto p, const contexto_medida& contexto) override;
    void mover(ponto p, const contexto_medida& contexto) override;
    void finalizar(ponto p, const contexto_medida& contexto) override;
    bool em_andamento() const override { return inicio_.has_value(); }
    desenho desenho_atual() const override;
    void limpar() override;

private:
    // The outline of the shape with these opposite canvas corners.
    void contornar(desenho& d, ponto a, ponto b) const;

    forma_roi forma_;
    std::optional<ponto> inicio_;
    // The corner the pointer holds; none once a render removed the outline.
    std::optional<ponto> guia_;
    desenho feitos_;
};

} // namespace mirevo
