#pragma once
// Damaged and malicious DICOM files, made from generated fixtures by
// editing their bytes. Used by the hostile-file tests and as fuzzing seeds.

#include "fixtures_dicom.h"

#include <cstdint>
#include <string>

namespace mirevo::testes {

std::string bytes_de_fixture(const opcoes_fixture& opcoes);

// Offset of element (grupo,elemento) with value representation `vr` in an
// explicit little-endian encoding; the last one when it repeats. Throws
// when absent.
std::size_t posicao_elemento(const std::string& bytes, std::uint16_t grupo, std::uint16_t elemento,
                             const char* vr);

void trocar_u16(std::string& bytes, std::size_t posicao, std::uint16_t valor);
void trocar_u32(std::string& bytes, std::size_t posicao, std::uint32_t valor);
// The value of a US element of an explicit little-endian file.
void trocar_us(std::string& bytes, std::uint16_t grupo, std::uint16_t elemento, std::uint16_t valor);

// The text value of an element with a 2-byte length (explicit little endian),
// replaced by `valor`, padded with a space to even length.
void trocar_texto(std::string& bytes, std::uint16_t grupo, std::uint16_t elemento, const char* vr,
                  std::string valor);

// The three palette descriptors of a PALETTE COLOR file: number of entries
// (0 means 65,536), first mapped value and bits per entry.
void trocar_descritores_paleta(std::string& bytes, std::uint16_t entradas, std::uint16_t primeiro,
                               std::uint16_t bits);

// Encapsulated Pixel Data: one item (fragment) as written in the file, the
// code stream of a file (its fragments after the offset table, joined),
// and a file whose fragments are replaced by `itens`, already encoded.
std::string item(const std::string& conteudo);
std::string fluxo_encapsulado(const std::string& bytes);
std::string com_itens_de_pixels(const std::string& bytes, const std::string& itens);

// `niveis` sequences each inside an item of the one before, placed just
// before Pixel Data; `fechadas` adds every delimiter, otherwise the file
// ends inside the innermost item.
std::string sequencias_aninhadas(int niveis, bool fechadas);

// A JPEG 2000 file whose code stream declares an image of `largura` x
// `altura` in tiles of 1 x 1 pixel.
std::string j2k_com_ladrilhos(std::uint32_t largura, std::uint32_t altura);
// The same, in tiles of `ladrilho` pixels a side, in the given syntax.
std::string j2k_em_ladrilhos(std::uint32_t largura, std::uint32_t altura, std::uint32_t ladrilho,
                             const char* sintaxe_j2k);
// A 16 x 16 JPEG 2000 file whose code stream declares another size.
std::string j2k_de_tamanho(std::uint32_t largura, std::uint32_t altura);

// The same with an HTJ2K code stream.
std::string htj2k_de_tamanho(std::uint32_t largura, std::uint32_t altura);
// A 16 x 16 lossless JPEG XL file whose code stream is only a header that
// declares another size.
std::string jxl_de_tamanho(std::uint32_t largura, std::uint32_t altura);
// The file the options describe, with its one frame's code stream cut in
// half inside a whole fragment.
std::string com_fluxo_cortado(const opcoes_fixture& opcoes);

// A deflated file whose data set inflates to more than `inflados` bytes: an
// 8 x 8 image whose Pixel Data claims 0xFFFFFFF0 bytes, all zeros.
std::string bomba_deflate(std::uint64_t inflados);
// A deflated 8-bit grey file of `linhas` x `colunas`, all zeros.
std::string deflate_de_tamanho(std::uint16_t linhas, std::uint16_t colunas);
// A deflated 8 x 8 file with a VOI LUT whose descriptor says `entradas` (0
// for 65,536) and `bits`, and whose LUT Data holds `bytes_dados` zero bytes.
std::string deflate_com_lut_voi(std::uint16_t entradas, std::uint16_t bits, std::uint32_t bytes_dados);

// An implicit little-endian file whose Specific Character Set is a list of
// `tamanho` bytes.
std::string conjunto_de_caracteres_gigante(std::size_t tamanho);

std::string bits_trocados(std::string bytes, unsigned semente, int quantos);
std::string bytes_aleatorios(std::size_t n, unsigned semente);

} // namespace mirevo::testes
