#pragma once
// The texts the user reads about an exam: the summary box and the patient
// lines of the browser's preview. Shared by the windows and mirevo_render.

#include "exame.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace mirevo {

struct linha_interesse {
    std::string_view rotulo;
    std::string_view palavra_chave;  // empty on a separator row
};

extern const std::array<linha_interesse, 15> tags_interesse;

// A value as it may be shown, always one line: every control character
// (line breaks, tabs, escape codes, bidirectional controls) becomes a space
// and every run of white space one space, so a crafted value cannot draw
// lines of its own, by itself or by wrapping; at most three combining marks
// stay on a character; a malformed UTF-8 sequence shows as U+FFFD; and a
// value longer than `limite` characters shows its first `limite` followed
// by "…".
std::string valor_exibivel(std::string_view valor, std::size_t limite);
inline constexpr std::size_t limite_valor = 256;
inline constexpr std::size_t limite_valor_resumo = 1024;

// The whole content of the summary box after a successful load; each value
// within limite_valor_resumo.
std::string texto_resumo(const conjunto_exame& ds);

// A date of eight characters (YYYYMMDD as stored) as DD/MM/YYYY; any other
// value as it is.
std::string data_dia_mes_ano(const std::string& data);

// A person's name as it reads: the "^" between its components as spaces.
std::string nome_legivel(std::string nome);

// "Nome: ...\n\nSexo: ...\n\nNascimento: ..." of the preview; each value
// within limite_valor.
std::string texto_info_preview(const conjunto_exame& ds);
// The same three labels with no values, for a file whose preview failed: a
// patient's name must never stand beside another patient's file.
std::string texto_info_preview_vazio();

// The ruler's label: two decimals and the unit, "12.35 mm" or "523.79 px".
std::string texto_medida(double valor, unidade_medida unidade);

} // namespace mirevo
