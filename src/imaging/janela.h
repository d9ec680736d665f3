#pragma once
// Clinical display, beside the default min-max picture: stored values go
// through the modality rescale (Hounsfield units for CT), then a window,
// DICOM's linear VOI function, onto 0..255, and MONOCHROME1 is inverted
// so that bone is white. The result takes the normalised sample's place,
// so brightness, contrast and sharpness work on it unchanged.

#include "exame.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirevo {

// A VOI LUT: entry k holds the output for modality value primeiro + k;
// values before the first entry take it, values past the last take that.
struct lut_voi {
    double primeiro = 0;
    int bits = 16;  // output bits of each entry
    std::vector<std::uint16_t> entradas;
};

struct janela_exibicao {
    double inclinacao = 1;  // Rescale Slope
    double intercepto = 0;  // Rescale Intercept
    double centro = 0;
    double largura = 1;
    bool inverter = false;  // MONOCHROME1
    std::shared_ptr<const lut_voi> lut = nullptr;  // when set, it replaces the centre and width

    double valor_modalidade(double armazenado) const { return armazenado * inclinacao + intercepto; }
    // The displayed value, in [0, 255], of a stored sample.
    double aplicar(double armazenado) const;
    bool operator==(const janela_exibicao&) const = default;
};

// The entry of the LUT for a modality value, scaled to [0, 255].
double aplicar_lut(const lut_voi& lut, double x);

// DICOM's linear VOI function onto [0, 255]: values up to the window's
// lower edge are 0, values beyond its upper edge 255. A width below 1 is
// taken as 1.
double janela_linear(double x, double centro, double largura);

// The file's modality rescale, Rescale Slope (0028,1053) and Intercept
// (0028,1052). One rule for every place that uses it: each element stated
// must be one finite number, and the slope not 0; otherwise the rescale is
// unusable, the stored values are used as they are (slope 1, intercept 0),
// they are never called Hounsfield units, and a region's labels say so.
struct reescala_modalidade {
    double inclinacao = 1;
    double intercepto = 0;
    bool declarada = false;  // at least one of the two elements is present
    bool invalida = false;
};

reescala_modalidade reescala_do_exame(const conjunto_exame& ds);

// The window (centro, largura) on this exam's values: its rescale, and
// inverted if it is MONOCHROME1.
janela_exibicao janela_do_exame(const conjunto_exame& ds, double centro, double largura);

// Its samples rescale to Hounsfield units: a CT with a usable rescale. The
// CT presets, the value under the pointer and a region ask the same question.
bool em_hounsfield(const conjunto_exame& ds);

// One entry of the display selector.
struct opcao_exibicao {
    std::string chave;  // for the command line: padrao, arquivo (arquivo2, ...), cerebro, pulmao, ...
    std::string nome;
    std::optional<janela_exibicao> janela;  // none: the default min-max picture
    bool habilitada = true;
};

// The default first, then the file's windows (the first maximo_janelas_arquivo) (each named by its
// explanation when there are several) and its VOI LUT, then the CT
// presets. An entry the file cannot use is listed disabled: the file's
// window without Window Center/Width or a VOI LUT, the presets unless the
// file is a CT with a known rescale.
std::vector<opcao_exibicao> opcoes_exibicao(const conjunto_exame& ds);
inline constexpr std::size_t maximo_janelas_arquivo = 32;

} // namespace mirevo
