/*
 * Turns a rectangle of stored samples into 8-bit ones for display. The constructor works out the
 * result for each integer from the smallest to the largest sample when that range is small enough,
 * and aplicar then looks samples up; otherwise aplicar runs the same formula per sample. The
 * normalised pixels are held by reference, so they must outlive this object even when the table is
 * in use.
 */
#include "ajuste.h"

#include "amostras_tipadas.h"

#include <type_traits>

namespace mirevo {

namespace {

// Exclusive bound on maximum minus minimum: a full 16-bit range, 65535, still passes and gives
// 65536 entries.
constexpr double maior_faixa_tabela = 65536;

template <typename T>
constexpr bool tipo_tabelavel = std::is_integral_v<T>;

} // namespace

ajuste_8_bits::ajuste_8_bits(const pixels_normalizados& pixels, double brilho, double contraste,
                             std::optional<janela_exibicao> janela, bool invertida)
    : pixels_(pixels), brilho_(brilho), contraste_(contraste), janela_(janela), invertida_(invertida)
{
    const double m = pixels.minimo(), M = pixels.maximo();
    const bool inteiro = com_tipo_amostra(pixels.brutos().tipo,
                                          [](auto t) { return tipo_tabelavel<decltype(t)>; });
    if (!inteiro || pixels.brutos().total_amostras() == 0 || M - m >= maior_faixa_tabela) return;
    // With samples from -1024 to 3071 the table gets 4096 entries, and stored value 0 sits at
    // index 1024.
    menor_valor_ = static_cast<std::int64_t>(m);
    tabela_.resize(static_cast<std::size_t>(M - m) + 1);
    for (std::size_t i = 0; i < tabela_.size(); ++i) {
        const double v = static_cast<double>(menor_valor_ + static_cast<std::int64_t>(i));
        tabela_[i] = ajustar_valor(exibido(v), brilho, contraste);
    }
}

void ajuste_8_bits::aplicar(const retangulo& r, std::uint8_t* destino, std::size_t passo) const
{
    const std::size_t canais = pixels_.canais();
    const std::size_t por_linha = std::size_t(r.largura) * canais;
    com_tipo_amostra(pixels_.brutos().tipo, [&](auto tipo) {
        using T = decltype(tipo);
        const std::byte* base = pixels_.brutos().dados.data();
        for (int y = r.y; y < r.baixo(); ++y) {
            const std::size_t inicio = (std::size_t(y) * pixels_.colunas() + r.x) * canais;
            std::uint8_t* saida = destino + std::size_t(y - r.y) * passo;
            if constexpr (tipo_tabelavel<T>) {
                if (usa_tabela()) {
                    // Locals: the byte stores could otherwise alias the members.
                    const std::uint8_t* tabela = tabela_.data();
                    const std::int64_t menor = menor_valor_;
                    // The lookup has no bounds check: it relies on each sample lying between
                    // minimo() and maximo(). Subtracting in 64 bits keeps negative samples right.
                    for (std::size_t i = 0; i < por_linha; ++i)
                        saida[i] = tabela[static_cast<std::int64_t>(ler_amostra<T>(base, inicio + i)) - menor];
                    continue;
                }
            }
            for (std::size_t i = 0; i < por_linha; ++i) {
                saida[i] = ajustar_valor(exibido(static_cast<double>(ler_amostra<T>(base, inicio + i))), brilho_,
                                         contraste_);
            }
        }
    });
}

} // namespace mirevo
