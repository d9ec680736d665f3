#pragma once
// The texts the user reads about an exam: the summary box and the patient
// lines of the browser's preview. Shared by the windows and mirevo_render.

#include "exame.h"

#include <array>
#include <string>
#include <string_view>

namespace mirevo {

struct linha_interesse {
    std::string_view rotulo;
    std::string_view palavra_chave;  // empty on a separator row
};

extern const std::array<linha_interesse, 15> tags_interesse;

// The whole content of the summary box after a successful load.
std::string texto_resumo(const conjunto_exame& ds);

// "Nome: ...\n\nSexo: ...\n\nNascimento: ..." of the preview.
std::string texto_info_preview(const conjunto_exame& ds);

} // namespace mirevo
