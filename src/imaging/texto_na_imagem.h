#pragma once
// What the canvas shows over the picture when the on-image text is on: a few
// lines in each corner of the viewport, the orientation letters at the
// middle of its edges and a scale bar. Built from the exam and the view as
// they are now; the window paints it.

#include "escala_barra.h"
#include "exame.h"
#include "orientacao.h"
#include "transformacao.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirevo {

// Shorter than the summary's: a corner must leave the picture visible.
inline constexpr std::size_t limite_valor_na_imagem = 48;

// The view's side of what is shown.
struct estado_na_imagem {
    int zoom_percentual = 100;
    // The window as the side panel words it; none for the default picture.
    std::optional<std::string> janela;
    std::uint32_t quadro = 0;  // 0-based
    std::uint32_t quadros = 1;
    transformacao transformacao_exibida;
    double escala_tela = 1;  // screen pixels per image pixel
    calibracao calibracao_exame;
    double largura_visor = 0;  // the scale bar takes at most a fifth of it
};

// One value of the on-image text as the copied text gives it: its field's
// label ("Paciente", "Instituição") and the value, one line, filtered.
struct campo_na_imagem {
    std::string rotulo;
    std::string valor;
    bool operator==(const campo_na_imagem&) const = default;
};

struct texto_na_imagem {
    // Top to bottom in each corner; a value the file lacks leaves its line
    // out, but for the patient's name, which then reads "Sem nome".
    std::vector<std::string> superior_esquerdo;
    std::vector<std::string> superior_direito;
    std::vector<std::string> inferior_esquerdo;
    std::vector<std::string> inferior_direito;
    // The same values, labelled, corner by corner in reading order; a
    // painted line may hold two of them ("Série 3  Imagem 12").
    std::vector<campo_na_imagem> campos;
    std::optional<letras_orientacao> orientacao;
    std::optional<barra_escala> barra;
    bool operator==(const texto_na_imagem&) const = default;
};

texto_na_imagem montar_texto_na_imagem(const conjunto_exame& ds, const estado_na_imagem& estado);

// The bar's label: "10 mm".
std::string rotulo_barra(const barra_escala& barra);

} // namespace mirevo
