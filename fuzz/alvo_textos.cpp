// Character set decoding and the texts built from an exam's elements.
// Input: one byte choosing the target, then fields separated by NUL bytes.
//   0: Specific Character Set, value: texto_para_utf8 must give valid UTF-8.
//   1: keyword, value, keyword, value...: the summary, the preview lines and
//      the pixel spacing of that data set.
#include "charset.h"
#include "exame.h"
#include "textos_exame.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool utf8_valido(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        std::uint32_t ponto = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            ponto = ponto << 6 | (d & 0x3F);
        }
        constexpr std::uint32_t menor[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ponto < menor[n] || ponto > 0x10FFFF || (ponto >= 0xD800 && ponto <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

std::vector<std::string_view> campos(std::string_view s)
{
    std::vector<std::string_view> saida;
    for (;;) {
        const auto nulo = s.find('\0');
        saida.push_back(s.substr(0, nulo));
        if (nulo == std::string_view::npos) return saida;
        s.remove_prefix(nulo + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    if (tamanho == 0) return 0;
    const auto partes = campos(std::string_view(reinterpret_cast<const char*>(dados) + 1, tamanho - 1));
    if (dados[0] % 2 == 0) {
        const std::string_view valor = partes.size() > 1 ? partes[1] : std::string_view{};
        if (!utf8_valido(mirevo::texto_para_utf8(valor, partes[0]))) __builtin_trap();
        return 0;
    }
    mirevo::conjunto_exame ds;
    for (std::size_t i = 0; i + 1 < partes.size(); i += 2) ds.definir(std::string(partes[i]), std::string(partes[i + 1]));
    // The texts are shown as they are: valid UTF-8 in gives valid UTF-8 out.
    bool entrada_valida = true;
    for (const auto& [chave, valor] : ds.elementos()) entrada_valida = entrada_valida && utf8_valido(valor);
    const std::string resumo = mirevo::texto_resumo(ds);
    const std::string preview = mirevo::texto_info_preview(ds);
    if (entrada_valida && (!utf8_valido(resumo) || !utf8_valido(preview))) __builtin_trap();
    const auto [linhas, colunas] = mirevo::calibracao_pixel(ds).espacamento;
    if (!std::isfinite(linhas) || !std::isfinite(colunas)) __builtin_trap();
    return 0;
}
