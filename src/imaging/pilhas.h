#pragma once
// Frame sets: the files of one series split into the stacks a reader scrolls
// through, and the order of the files inside each stack.
//
// Grouping:
// - files that differ in Rows/Columns or Frame of Reference never share a
//   stack, and a multi-frame file is a stack of its own;
// - within that, files whose Image Orientation agrees (every component
//   within limiar_orientacao_igual) form a stack when there are two or more
//   of them; the rest (files whose orientation no other file shares, and
//   files without a usable orientation) are gathered into one stack.
//
// Order inside a stack of one orientation whose files all have a position:
// along the slice normal (Image Position · (row × column)), in the direction
// that puts the lowest Instance Number first; files at the same position
// (within limiar_posicao_igual) by Instance Number, then by Acquisition (or
// Content) Time. Any other stack: by Instance Number, then by file name
// compared naturally. The last tie-breaker is always the name, so the order
// never depends on the order the files were listed in.

#include "exame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mirevo {

// Two orientations are one when every component agrees within this: the
// stored decimals' rounding, well below the degree or so that separates
// the slices of a radial series.
inline constexpr double limiar_orientacao_igual = 0.01;
// Positions along the normal closer than this (mm) are the same place.
inline constexpr double limiar_posicao_igual = 0.001;

// What ordering needs of one file, as parsed numbers and strings.
struct cabecalho_fatia {
    std::string nome;                                // the file's name or relative path, the last resort
    std::uint32_t linhas = 0;                        // 0028,0010 Rows
    std::uint32_t colunas = 0;                       // 0028,0011 Columns
    std::uint32_t quadros = 1;                       // 0028,0008 Number of Frames
    std::string referencia;                          // 0020,0052 Frame of Reference UID
    std::optional<std::array<double, 6>> orientacao; // 0020,0037 Image Orientation (Patient): row, then column
    std::optional<std::array<double, 3>> posicao;    // 0020,0032 Image Position (Patient), mm
    std::optional<long long> numero;                 // 0020,0013 Instance Number
    std::optional<double> hora;                      // 0008,0032 Acquisition Time, else 0008,0033 Content Time, in s
};

// The values above from a file's data elements; a value that is missing or
// does not parse (a wrong count, a non-finite number, a fraction in an
// Integer String) is left out.
cabecalho_fatia cabecalho_de(const conjunto_exame& ds, std::string nome);

// orientacao_utilizavel (orientacao.h), the one rule for trusting an
// orientation, on the six numbers as stored: row, then column.
bool orientacao_usavel(const std::array<double, 6>& orientacao);

// Seconds since midnight of a DICOM time (TM: HHMMSS.FFFFFF, the minutes,
// seconds and fraction optional; the old HH:MM:SS too), or none.
std::optional<double> segundos_do_dia(std::string_view tm);

// What decided the order of a stack.
enum class regra_pilha : std::uint8_t {
    posicao,  // the position along the normal
    numero,   // the Instance Number
    nome,     // the file name: no two Instance Numbers differ
};

struct pilha {
    std::vector<std::size_t> arquivos;  // indices into the input, in order
    regra_pilha regra = regra_pilha::nome;
    // Beside each file of `arquivos`: its place along the stack's normal in
    // mm, for a stack of one orientation whose files all have a position;
    // none otherwise.
    std::vector<std::optional<double>> posicoes;
};

// The stacks of a series, each ordered as above. The stacks themselves go by
// their lowest Instance Number (stacks without one last), then by the name
// of their first file: a scout taken first comes first.
std::vector<pilha> montar_pilhas(std::span<const cabecalho_fatia> fatias);

} // namespace mirevo
