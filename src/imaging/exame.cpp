#include "exame.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace mirevo {

void conjunto_exame::definir(std::string palavra_chave, std::string valor)
{
    elementos_.insert_or_assign(std::move(palavra_chave), std::move(valor));
}

bool conjunto_exame::contem(std::string_view palavra_chave) const
{
    return elementos_.find(palavra_chave) != elementos_.end();
}

std::string conjunto_exame::valor(std::string_view palavra_chave, std::string_view padrao) const
{
    auto it = elementos_.find(palavra_chave);
    return it == elementos_.end() ? std::string(padrao) : it->second;
}

namespace {

// A decimal string value (DS) as DICOM writes it, spaces and a leading '+'
// allowed; false for anything else, infinities and NaN included.
bool ler_decimal(std::string_view texto, double& saida)
{
    while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
    while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
    if (!texto.empty() && texto.front() == '+') texto.remove_prefix(1);
    if (texto.empty()) return false;
    auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), saida);
    return erro == std::errc() && fim == texto.data() + texto.size() && std::isfinite(saida);
}

} // namespace

std::vector<double> conjunto_exame::numeros(std::string_view palavra_chave) const
{
    const auto it = elementos_.find(palavra_chave);
    if (it == elementos_.end()) return {};
    std::vector<double> saida;
    std::string_view resto = it->second;
    for (;;) {
        const auto barra = resto.find('\\');
        double v = 0;
        if (!ler_decimal(resto.substr(0, barra), v)) return {};
        saida.push_back(v);
        if (barra == std::string_view::npos) return saida;
        resto.remove_prefix(barra + 1);
    }
}

namespace {

// No detector has pixels a metre wide; a spacing past this is a broken
// file, and multiplying by it could overflow a distance to infinity.
constexpr double maximo_mm_por_pixel = 1000.0;

bool espacamento_usavel(double mm) { return mm > 0 && mm <= maximo_mm_por_pixel; }

} // namespace

calibracao calibracao_pixel(const conjunto_exame& ds)
{
    // Imager Pixel Spacing is measured at the detector, so it overstates the
    // patient's size by the geometric magnification; it is still the best the
    // file offers, as other viewers take it.
    for (const std::string_view chave : {"PixelSpacing", "ImagerPixelSpacing"}) {
        // "r\\c", or a single value for both ways.
        const std::vector<double> v = ds.numeros(chave);
        if (v.empty()) continue;
        const std::pair<double, double> espacamento{v[0], v.size() > 1 ? v[1] : v[0]};
        if (espacamento_usavel(espacamento.first) && espacamento_usavel(espacamento.second))
            return {espacamento, unidade_medida::mm};
    }
    return {};
}

std::size_t bytes_por_amostra(tipo_amostra tipo)
{
    switch (tipo) {
    case tipo_amostra::u8:
    case tipo_amostra::i8: return 1;
    case tipo_amostra::u16:
    case tipo_amostra::i16: return 2;
    case tipo_amostra::u32:
    case tipo_amostra::i32:
    case tipo_amostra::f32: return 4;
    case tipo_amostra::f64: return 8;
    }
    return 1;
}

bytes_pixels bytes_pixels::emprestados(std::shared_ptr<const std::byte> dados, std::size_t tamanho)
{
    bytes_pixels b;
    b.emprestados_ = std::move(dados);
    b.tamanho_emprestado_ = tamanho;
    return b;
}

std::vector<std::byte>& bytes_pixels::proprios()
{
    if (emprestados_) {
        proprios_.assign(emprestados_.get(), emprestados_.get() + tamanho_emprestado_);
        emprestados_.reset();
        tamanho_emprestado_ = 0;
    }
    return proprios_;
}

bool operator==(const bytes_pixels& a, const bytes_pixels& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

std::size_t matriz_pixels::total_amostras() const
{
    return std::size_t(linhas) * colunas * canais;
}

namespace {
template <typename T>
double ler_como(const std::byte* base, std::size_t indice)
{
    T v;
    std::memcpy(&v, base + indice * sizeof(T), sizeof(T));
    return static_cast<double>(v);
}
} // namespace

double matriz_pixels::amostra(std::size_t i) const
{
    const std::byte* p = dados.data();
    switch (tipo) {
    case tipo_amostra::u8: return ler_como<std::uint8_t>(p, i);
    case tipo_amostra::i8: return ler_como<std::int8_t>(p, i);
    case tipo_amostra::u16: return ler_como<std::uint16_t>(p, i);
    case tipo_amostra::i16: return ler_como<std::int16_t>(p, i);
    case tipo_amostra::u32: return ler_como<std::uint32_t>(p, i);
    case tipo_amostra::i32: return ler_como<std::int32_t>(p, i);
    case tipo_amostra::f32: return ler_como<float>(p, i);
    case tipo_amostra::f64: return ler_como<double>(p, i);
    }
    return 0;
}

} // namespace mirevo
