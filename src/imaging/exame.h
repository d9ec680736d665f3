#pragma once
// The exam as the viewer holds it: the data elements of one DICOM file as
// text, and its decoded pixel samples. Filled by the isolated reader; the
// viewer process never parses file bytes itself.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirevo {

// Every top-level element whose tag has a keyword in the DICOM dictionary,
// keyed by that keyword. Values are UTF-8, trimmed of DICOM padding; a
// multi-valued element keeps all its values separated by a backslash, as
// DICOM stores them ("0.5\0.5"). A present but empty element maps to "".
class conjunto_exame {
public:
    void definir(std::string palavra_chave, std::string valor);
    bool contem(std::string_view palavra_chave) const;
    // The element's text, or `padrao` when the element is missing.
    std::string valor(std::string_view palavra_chave, std::string_view padrao) const;
    // Every value of a decimal or integer string element (DS, IS), or none
    // when the element is missing or one of its values is not a finite number.
    std::vector<double> numeros(std::string_view palavra_chave) const;
    const std::map<std::string, std::string, std::less<>>& elementos() const { return elementos_; }

private:
    std::map<std::string, std::string, std::less<>> elementos_;
};

// What one pixel measures: first the row spacing (vertical), then the column
// spacing (horizontal), in millimetres, or 1.0, 1.0 in pixels when the file
// calibrates nothing.
enum class unidade_medida : std::uint8_t { mm, px };
struct calibracao {
    std::pair<double, double> espacamento{1.0, 1.0};
    unidade_medida unidade = unidade_medida::px;
    bool operator==(const calibracao&) const = default;
};

// Pixel Spacing (0028,0030), or Imager Pixel Spacing (0018,1164) when the
// first is missing or unusable; one value serves both ways. A spacing is
// usable when both of its values are numbers above 0 and at most 1000 mm.
// Neither usable: pixels.
calibracao calibracao_pixel(const conjunto_exame& ds);

enum class tipo_amostra : std::uint8_t { u8, i8, u16, i16, u32, i32, f32, f64 };
std::size_t bytes_por_amostra(tipo_amostra tipo);

// The sample bytes of a frame: owned memory, or borrowed read-only memory
// (the samples the reader handed over) that needs no copy. It offers the
// part of std::vector's interface that pixel code uses. Every non-const
// access to borrowed memory first copies it into owned memory, once, so
// code that only reads should go through a const reference.
class bytes_pixels {
public:
    bytes_pixels() = default;
    bytes_pixels(std::vector<std::byte> dados) : proprios_(std::move(dados)) {}
    bytes_pixels& operator=(std::vector<std::byte> dados)
    {
        proprios_ = std::move(dados);
        emprestados_.reset();
        return *this;
    }
    // `dados` stays valid and unchanged while any copy of the pointer lives;
    // its deleter releases it.
    static bytes_pixels emprestados(std::shared_ptr<const std::byte> dados, std::size_t tamanho);
    bool emprestado() const { return emprestados_ != nullptr; }

    const std::byte* data() const { return emprestados_ ? emprestados_.get() : proprios_.data(); }
    std::byte* data() { return proprios().data(); }
    std::size_t size() const { return emprestados_ ? tamanho_emprestado_ : proprios_.size(); }
    bool empty() const { return size() == 0; }
    const std::byte& operator[](std::size_t i) const { return data()[i]; }
    std::byte& operator[](std::size_t i) { return proprios()[i]; }
    const std::byte* begin() const { return data(); }
    const std::byte* end() const { return data() + size(); }
    std::byte* begin() { return data(); }
    std::byte* end() { return data() + size(); }

    void resize(std::size_t n) { proprios().resize(n); }
    void assign(std::size_t n, std::byte valor) { proprios().assign(n, valor); }
    void push_back(std::byte valor) { proprios().push_back(valor); }

    friend bool operator==(const bytes_pixels& a, const bytes_pixels& b);

private:
    std::vector<std::byte>& proprios();

    std::vector<std::byte> proprios_;
    std::shared_ptr<const std::byte> emprestados_;
    std::size_t tamanho_emprestado_ = 0;
};

// Decoded samples of one frame exactly as stored: no rescale, no windowing,
// no palette of the viewer's own. Samples are interleaved per pixel (channels
// last), rows top to bottom, in the machine's byte order.
struct matriz_pixels {
    std::uint32_t linhas = 0;
    std::uint32_t colunas = 0;
    std::uint32_t canais = 1;   // 1 (grey) or 3 (RGB)
    std::uint32_t quadros = 1;  // frames in the file
    std::uint32_t quadro = 0;   // the frame held in `dados`, 0-based
    tipo_amostra tipo = tipo_amostra::u8;
    bytes_pixels dados;

    // Of the one frame held: linhas * colunas * canais.
    std::size_t total_amostras() const;
    double amostra(std::size_t indice) const;
};

struct exame_lido {
    conjunto_exame ds;
    matriz_pixels pixels;
};

} // namespace mirevo
