#include "htj2k.h"

#include "erro_leitura.h"

#include <openjph/ojph_arch.h>
#include <openjph/ojph_codestream.h>
#include <openjph/ojph_file.h>
#include <openjph/ojph_mem.h>
#include <openjph/ojph_message.h>
#include <openjph/ojph_params.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string_view>

namespace mirevo {

namespace {

// OpenJPH prints its messages to standard output, which carries the
// reader's answer: they are dropped, and an error becomes an exception.
struct calado_info final : ojph::message_info {
    void operator()(int, const char*, int, const char*, ...) override {}
};
struct calado_aviso final : ojph::message_warning {
    void operator()(int, const char*, int, const char*, ...) override {}
};
struct erro_openjph final : ojph::message_error {
    void operator()(int, const char*, int, const char*, ...) override { throw std::runtime_error("OpenJPH"); }
};

void calar_openjph()
{
    static calado_info info;
    static calado_aviso aviso;
    static erro_openjph erro;
    static std::once_flag feito;
    std::call_once(feito, [] {
        ojph::configure_info(&info);
        ojph::configure_warning(&aviso);
        ojph::configure_error(&erro);
    });
}

// Decoders fill what a cut stream lacks without a word; HTJ2K encoders all
// end the stream with its EOC marker (before the fragment's padding).
bool completo(std::string_view f)
{
    while (!f.empty() && f.back() == '\0') f.remove_suffix(1);
    return f.size() >= 4 && f.substr(0, 2) == "\xff\x4f" && f.substr(f.size() - 2) == "\xff\xd9";
}

// OpenJPH 0.9 drops the last row of tiles when the tiles do not divide
// the image (its own ojph_expand writes fewer rows), so it only gets
// streams of one tile, which is how scanners and archives write them.
bool como_declarado(ojph::param_siz& siz, const atributos_pixels& g)
{
    const ojph::point extensao = siz.get_image_extent(), origem = siz.get_image_offset();
    if (siz.get_num_components() != g.canais || extensao.x - origem.x != g.colunas || extensao.y - origem.y != g.linhas)
        return false;
    const ojph::point origem_ladrilhos = siz.get_tile_offset();
    const ojph::size ladrilho = siz.get_tile_size();
    if (origem_ladrilhos.x + ladrilho.w < extensao.x || origem_ladrilhos.y + ladrilho.h < extensao.y) return false;
    for (ojph::ui32 c = 0; c < g.canais; ++c) {
        const ojph::point passo = siz.get_downsampling(c);
        if (passo.x != 1 || passo.y != 1 || siz.get_bit_depth(c) > g.alocados) return false;
    }
    return true;
}

template <typename T>
void decodificar_linhas(ojph::codestream& cs, ojph::param_siz& siz, const atributos_pixels& g, std::vector<std::byte>& saida)
{
    const std::size_t largura = g.colunas, canais = g.canais;
    saida.resize(std::size_t(g.linhas) * largura * canais * sizeof(T));
    T* destino = reinterpret_cast<T*>(saida.data());
    const ojph::ui32 componentes = siz.get_num_components();
    for (std::size_t y = 0; y < g.linhas; ++y)
        for (ojph::ui32 k = 0; k < componentes; ++k) {
            ojph::ui32 c = 0;
            const ojph::line_buf* linha = cs.pull(c);
            if (c >= canais) continue;
            // Lossy samples may overshoot their range: they are clamped to it.
            const ojph::ui32 bits = siz.get_bit_depth(c);
            const std::int64_t minimo = siz.is_signed(c) ? -(std::int64_t(1) << (bits - 1)) : 0;
            const std::int64_t maximo = siz.is_signed(c) ? (std::int64_t(1) << (bits - 1)) - 1 : (std::int64_t(1) << bits) - 1;
            T* d = destino + y * largura * canais + c;
            for (std::size_t x = 0; x < largura; ++x)
                d[x * canais] = static_cast<T>(std::clamp<std::int64_t>(linha->i32[x], minimo, maximo));
        }
}

} // namespace

std::optional<quadro_j2k> decodificar_htj2k(const std::vector<std::uint8_t>& fluxo, const atributos_pixels& g)
{
    const std::string_view bytes(reinterpret_cast<const char*>(fluxo.data()), fluxo.size());
    if (bytes.substr(0, 2) == "\xff\x4f" && !completo(bytes)) throw erro_leitura("o arquivo está incompleto");
    if (!completo(bytes) || j2k_com_ladrilhos_abusivos(bytes)) return std::nullopt;
    calar_openjph();
    try {
        ojph::mem_infile entrada;
        entrada.open(fluxo.data(), fluxo.size());
        ojph::codestream cs;
        cs.read_headers(&entrada);
        ojph::param_siz siz = cs.access_siz();
        if (!como_declarado(siz, g)) return std::nullopt;
        cs.set_planar(false);
        cs.create();
        quadro_j2k q;
        q.cores_transformadas = g.canais == 3 && cs.access_cod().is_using_color_transform();
        switch (g.tipo) {
        case tipo_amostra::u8: decodificar_linhas<std::uint8_t>(cs, siz, g, q.amostras); break;
        case tipo_amostra::i8: decodificar_linhas<std::int8_t>(cs, siz, g, q.amostras); break;
        case tipo_amostra::u16: decodificar_linhas<std::uint16_t>(cs, siz, g, q.amostras); break;
        case tipo_amostra::i16: decodificar_linhas<std::int16_t>(cs, siz, g, q.amostras); break;
        default: return std::nullopt;
        }
        cs.close();
        return q;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace mirevo
