#pragma once
// The input file, opened once before the reader locks itself away from the
// file system and read only through its descriptor afterwards.

#include <cstdint>
#include <string>

namespace mirevo {

// A regular file, open for reading, with the size it had when opened; bytes
// appended afterwards are never read. Move-only.
class arquivo_dicom {
public:
    explicit arquivo_dicom(const std::string& caminho);  // throws erro_leitura
    // Takes an already open descriptor (a memfd in fuzzing), closed by the
    // object even when it is refused. Throws erro_leitura.
    static arquivo_dicom adotar(int fd);
    ~arquivo_dicom();
    arquivo_dicom(arquivo_dicom&& outro) noexcept;
    arquivo_dicom& operator=(arquivo_dicom&& outro) noexcept;
    arquivo_dicom(const arquivo_dicom&) = delete;
    arquivo_dicom& operator=(const arquivo_dicom&) = delete;

    int descritor() const { return fd_; }
    std::uint64_t tamanho() const { return tamanho_; }

private:
    arquivo_dicom() = default;
    void verificar();

    int fd_ = -1;
    std::uint64_t tamanho_ = 0;
};

} // namespace mirevo
