#pragma once
// A tool measured between two strokes, each one drag: the first stroke is
// drawn and waits, the second one's release gives the angle between them,
// labelled, and the next drag starts a new pair. The angle and Cobb tools
// differ only in where the second stroke starts, what they measure and
// where the label goes.

#include "angulo.h"
#include "ferramenta.h"

#include <optional>

namespace mirevo {

class ferramenta_dois_tracos : public ferramenta {
public:
    void iniciar(ponto p, const contexto_medida& contexto) override;
    void mover(ponto p, const contexto_medida& contexto) override;
    void finalizar(ponto p, const contexto_medida& contexto) override;
    bool em_andamento() const override { return atual_.has_value(); }
    desenho desenho_atual() const override;
    // Also drops a first stroke still waiting for its second, whose canvas
    // points the new render has made stale, unless a drag is in progress.
    void limpar() override;

protected:
    // Where the second stroke starts when its drag is pressed at `p`.
    virtual ponto inicio_segundo(const traco_linha& primeiro, ponto p) const = 0;
    virtual std::optional<double> medir(const traco_linha& primeiro, const traco_linha& segundo,
                                        const distancia_regua& distancia) const = 0;
    virtual ponto posicao_rotulo(const traco_linha& primeiro, const traco_linha& segundo) const = 0;

private:
    std::optional<traco_linha> primeiro_;
    std::optional<traco_linha> atual_;
    // A render came during the drag: its strokes stay unseen until the release.
    bool oculto_ = false;
    desenho feitos_;
};

} // namespace mirevo
