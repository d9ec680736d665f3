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

// `niveis` sequences each inside an item of the one before, placed just
// before Pixel Data; `fechadas` adds every delimiter, otherwise the file
// ends inside the innermost item.
std::string sequencias_aninhadas(int niveis, bool fechadas);

// A JPEG 2000 file whose code stream declares an image of `largura` x
// `altura` in tiles of 1 x 1 pixel.
std::string j2k_com_ladrilhos(std::uint32_t largura, std::uint32_t altura);

std::string bits_trocados(std::string bytes, unsigned semente, int quantos);
std::string bytes_aleatorios(std::size_t n, unsigned semente);

} // namespace mirevo::testes
