/*
 * Turns requests and answers into bytes and back, for both ends of the exchange between the viewer
 * and its reader process. An answer starts with an eight-byte mark and a state byte, which picks
 * the body that follows: an exam, an error text, a DICOMDIR listing or a header alone. The writing
 * functions gather fields in an escritor; interpretar_resposta takes them back through an
 * interpretador, which checks lengths against the limits before it allocates. The bytes do not
 * describe their own layout, so writer and reader must keep the same fields, order and widths, and
 * change together.
 */
#include "protocolo_leitor.h"

#include "utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace mirevo {

namespace {

// Eight characters without a terminating NUL, so they are compared by sizeof with memcmp and not
// as C strings. Requests carry a different mark, which keeps one from being taken for an answer.
constexpr char magica[8] = {'M', 'I', 'R', 'V', 'L', 'E', 'I', '2'};
constexpr char magica_pedido[8] = {'M', 'I', 'R', 'V', 'P', 'E', 'D', '2'};
// These values travel as one byte right after the mark: changing one breaks the exchange unless
// both ends change.
constexpr std::uint8_t estado_exame = 0;
constexpr std::uint8_t estado_erro = 1;
constexpr std::uint8_t estado_arquivos = 2;
constexpr std::uint8_t estado_cabecalho = 3;
constexpr std::size_t max_palavra_chave = 128;
constexpr std::uint32_t max_canais = 3;

// How each level of a DICOMDIR's records travels, and the keys its fields
// are kept under in the answer's data set: "<chave><i>_<field>", i from 1.
template <typename T, std::size_t N>
struct nivel_fio {
    std::string_view chave;
    std::uint32_t T::*acima;                 // the record above; null at the top
    std::array<std::string T::*, N> textos;  // in the order they travel
    std::size_t bruto;                       // the one text kept as its bytes, or N
};
// A raw index equal to the number of texts, as the 2 here, matches none of them, so each text of
// the level is cleaned to valid UTF-8 on arrival.
constexpr nivel_fio<paciente_dicomdir, 2> fio_pacientes{
    "P", nullptr, {&paciente_dicomdir::nome, &paciente_dicomdir::id}, 2};
constexpr nivel_fio<estudo_dicomdir, 2> fio_estudos{
    "E", &estudo_dicomdir::paciente, {&estudo_dicomdir::data, &estudo_dicomdir::descricao}, 2};
constexpr nivel_fio<serie_dicomdir, 3> fio_series{
    "S", &serie_dicomdir::estudo,
    {&serie_dicomdir::modalidade, &serie_dicomdir::numero, &serie_dicomdir::descricao}, 3};
// The file ID names a file by its bytes: it is never re-encoded.
constexpr nivel_fio<registro_dicomdir, 3> fio_registros{
    "R", &registro_dicomdir::serie,
    {&registro_dicomdir::tipo, &registro_dicomdir::arquivo, &registro_dicomdir::numero_instancia}, 1};
// Neither key has the number and underscore of a record's key, so they cannot collide with one
// such as "P1_0".
constexpr std::string_view chave_limitado = "Limitado";
constexpr std::string_view chave_falha = "Falha";

// For example, level "S", record 2 and field "a" give "S2_a", the key under which the second
// series keeps the number of its study.
std::string chave_campo(std::string_view nivel, std::size_t i, std::string_view campo)
{
    std::string chave(nivel);
    chave += std::to_string(i);
    chave += '_';
    chave += campo;
    return chave;
}

static_assert(std::endian::native == std::endian::little, "the wire format is little endian");

// Collects the small fields in memory and sends them with the pixel payload in
// as few write() calls as possible.
class escritor {
public:
    explicit escritor(int fd) : fd_(fd) {}

    template <typename T>
    void numero(T v)
    {
        // The value goes out as it lies in memory, so the argument's type alone decides the width
        // on the wire. Callers pass fixed-width types or cast to them; a plain size_t would send
        // eight bytes on a 64-bit build where the other end takes four.
        const auto* p = reinterpret_cast<const char*>(&v);
        buffer_.append(p, sizeof v);
    }
    void bytes(const void* p, std::size_t n) { buffer_.append(static_cast<const char*>(p), n); }

    void enviar() { enviar_bruto(buffer_.data(), buffer_.size()); buffer_.clear(); }
    // Hands over what was gathered instead of writing it, for a caller that wants the bytes
    // themselves; the escritor is spent afterwards.
    std::string conteudo() && { return std::move(buffer_); }

    void enviar_bruto(const void* dados, std::size_t n)
    {
        const char* p = static_cast<const char*>(dados);
        while (n > 0) {
            // A pipe may take fewer bytes than offered, so the loop goes on from where the last
            // call stopped. An interrupted call has written nothing, and is repeated with the same
            // pointer and count.
            const ssize_t r = ::write(fd_, p, n);
            if (r < 0) {
                if (errno == EINTR) continue;
                throw std::system_error(errno, std::generic_category(), "write");
            }
            p += r;
            n -= std::size_t(r);
        }
    }

private:
    int fd_;
    std::string buffer_;
};

std::uint32_t tamanho_u32(std::size_t n)
{
    // Without this check the cast would drop the high bits, and the declared length would no
    // longer match the bytes sent after it.
    if (n > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("campo grande demais para o protocolo");
    return static_cast<std::uint32_t>(n);
}

// A large sample buffer on huge pages costs a few hundred page faults
// instead of tens of thousands; the advice is harmless where unsupported.
void aconselhar_paginas_grandes(void* inicio, std::size_t tamanho)
{
    constexpr std::uintptr_t pagina_grande = 2u << 20;
    // The start is rounded up and the end down, so only whole 2 MiB pages inside the buffer are
    // advised. A 5 MiB buffer at 0x200010 ends at 0x700010: a becomes 0x400000, b becomes
    // 0x600000, and one huge page is covered.
    const auto a = (reinterpret_cast<std::uintptr_t>(inicio) + pagina_grande - 1) & ~(pagina_grande - 1);
    const auto b = (reinterpret_cast<std::uintptr_t>(inicio) + tamanho) & ~(pagina_grande - 1);
    // A small buffer may hold no whole huge page; b can then lie below a, and the unsigned
    // difference would wrap to a huge length.
    if (b > a) ::madvise(reinterpret_cast<void*>(a), b - a, MADV_HUGEPAGE);
}

// The viewer-side reader of the fields, all length-checked against the limits.
class interpretador {
public:
    interpretador(fonte_bytes& fonte, const limites_protocolo& limites) : fonte_(fonte), limites_(limites) {}

    template <typename T>
    T numero()
    {
        T v;
        // Reads straight into the value's own bytes, the mirror of escritor::numero: T must be the
        // very type the writer used at this position.
        exigir(&v, sizeof v);
        return v;
    }

    std::string texto(std::size_t n)
    {
        std::string s(n, '\0');
        exigir(s.data(), n);
        return s;
    }

    // A value with its u32 length, within the limits for one value and, with
    // `texto_total` (the answer's text so far), for all of them.
    std::string valor(std::uint64_t& texto_total)
    {
        const auto n = numero<std::uint32_t>();
        // Checked before the string is allocated, so a declared length alone cannot claim more
        // than one value's limit. The running total is 64 bits wide and grows by a u32 at a time,
        // so it does not wrap before the next check stops it.
        if (n > limites_.max_valor) falhar("valor grande demais");
        texto_total += n;
        if (texto_total > limites_.max_texto_total) falhar("texto grande demais");
        return texto(n);
    }

    void elementos(conjunto_exame& ds)
    {
        std::uint64_t texto_total = 0;
        const auto n_elementos = numero<std::uint32_t>();
        if (n_elementos > limites_.max_elementos) falhar("elementos demais");
        for (std::uint32_t i = 0; i < n_elementos; ++i) {
            // The key's length is a u16, unlike the u32 of a value. Keys are not counted in
            // texto_total: their own length limit and the number of elements bound them.
            const auto n_chave = numero<std::uint16_t>();
            if (n_chave == 0 || n_chave > max_palavra_chave) falhar("palavra-chave inválida");
            std::string chave = texto(n_chave);
            if (!palavra_chave_valida(chave)) falhar("palavra-chave inválida");
            // A reader a file has taken over may send anything: what is not
            // UTF-8 is never handed on as text.
            ds.definir(std::move(chave), utf8_saneado(valor(texto_total)));
        }
    }

    resposta_leitor cabecalho()
    {
        resposta_leitor saida;
        elementos(saida.exame.ds);
        return saida;
    }

    resposta_leitor exame()
    {
        resposta_leitor saida;
        elementos(saida.exame.ds);

        matriz_pixels& px = saida.exame.pixels;
        px.linhas = numero<std::uint32_t>();
        px.colunas = numero<std::uint32_t>();
        px.canais = numero<std::uint32_t>();
        px.quadros = numero<std::uint32_t>();
        px.quadro = numero<std::uint32_t>();
        const auto tipo = numero<std::uint8_t>();
        // Tested while still a plain byte, so a number above the last accepted type never becomes
        // a tipo_amostra; the same is done for via below.
        if (tipo > static_cast<std::uint8_t>(tipo_amostra::f64)) falhar("tipo de amostra desconhecido");
        px.tipo = static_cast<tipo_amostra>(tipo);
        // Zero must be refused before the size check below, which divides by rows, columns and
        // channels.
        if (px.linhas == 0 || px.colunas == 0 || px.quadros == 0 || px.canais == 0 || px.canais > max_canais)
            falhar("dimensões da imagem inválidas");
        if (px.quadro >= px.quadros) falhar("quadro fora do arquivo");
        const auto via = numero<std::uint8_t>();
        if (via > static_cast<std::uint8_t>(via_pixels::memoria)) falhar("via dos pixels desconhecida");
        saida.via = static_cast<via_pixels>(via);

        // 32-bit factors: their product and a sample size may not fit in 64
        // bits, so check step by step against the limit instead.
        std::uint64_t esperado = bytes_por_amostra(px.tipo);
        // Dividing the limit instead of multiplying first keeps each step from overflowing. With a
        // limit of 536870912 bytes, 512 x 512 samples of two bytes and one channel go 2, 1024,
        // 524288 and pass; 65536 x 65536 of one byte stop at the second factor, as 65536 exceeds
        // 536870912 / 65536 = 8192. The number of frames is no factor, since an answer carries the
        // samples of one frame.
        for (std::uint64_t fator : {std::uint64_t(px.linhas), std::uint64_t(px.colunas), std::uint64_t(px.canais)}) {
            if (esperado > limites_.max_pixels_bytes / fator) falhar("imagem grande demais");
            esperado *= fator;
        }
        saida.bytes_pixels = numero<std::uint64_t>();
        // The declared size must equal the computed one, which is already within the limit, so
        // whoever receives the samples may allocate by it.
        if (saida.bytes_pixels != esperado) falhar("tamanho dos pixels não confere com as dimensões");
        // When the samples travel through shared memory, px.dados is left untouched here and
        // saida.bytes_pixels tells the caller how many bytes to expect there.
        if (saida.via == via_pixels::resposta) receber_pixels(px.dados, saida.bytes_pixels);
        return saida;
    }

    // A DICOMDIR's records, carried as the data set of an exam without pixels.
    resposta_leitor diretorio()
    {
        resposta_leitor saida;
        std::uint64_t texto_total = 0;
        conjunto_exame& ds = saida.exame.ds;
        // The levels come in the order escrever_dicomdir sends them, and share one texto_total, so
        // the limit holds for the listing as a whole.
        nivel(ds, fio_pacientes, texto_total);
        nivel(ds, fio_estudos, texto_total);
        nivel(ds, fio_series, texto_total);
        nivel(ds, fio_registros, texto_total);
        const auto limitado = numero<std::uint8_t>();
        if (limitado > 1) falhar("indicador de lista limitada inválido");
        ds.definir(std::string(chave_limitado), limitado ? "1" : "0");
        ds.definir(std::string(chave_falha), utf8_saneado(texto_dicomdir(texto_total)));
        return saida;
    }

    template <typename T, std::size_t N>
    void nivel(conjunto_exame& ds, const nivel_fio<T, N>& fio, std::uint64_t& texto_total)
    {
        const auto n = numero<std::uint32_t>();
        if (n > limites_.max_registros_dicomdir) falhar("registros demais");
        for (std::uint32_t i = 1; i <= n; ++i) {
            // Only levels with a parent carry this number, ahead of their texts. The first study
            // thus becomes "E1_a", "E1_0" and "E1_1", while a patient has no "a" key.
            if (fio.acima) ds.definir(chave_campo(fio.chave, i, "a"), std::to_string(numero<std::uint32_t>()));
            for (std::size_t k = 0; k < N; ++k) {
                std::string valor = texto_dicomdir(texto_total);
                // Field 0 is set for each record, even when its text is empty; extrair_nivel
                // relies on that key to find where a level ends.
                ds.definir(chave_campo(fio.chave, i, std::to_string(k)),
                           k == fio.bruto ? std::move(valor) : utf8_saneado(valor));
            }
        }
    }

    std::string texto_dicomdir(std::uint64_t& texto_total)
    {
        const auto n = numero<std::uint32_t>();
        // Tighter than the limit valor() applies to an element, as a listing may hold very many
        // records.
        if (n > max_texto_dicomdir) falhar("texto grande demais");
        texto_total += n;
        if (texto_total > limites_.max_texto_total) falhar("texto grande demais");
        return texto(n);
    }

    // Only address space is reserved up front; pages are touched as the
    // bytes arrive, so a child that announces a huge payload and then stops
    // costs no more memory than it sent.
    void receber_pixels(bytes_pixels& destino, std::uint64_t n_bytes)
    {
        constexpr std::uint64_t bloco = 64ull << 20;
        std::vector<std::byte> dados;
        dados.reserve(std::size_t(n_bytes));
        // Advised after reserve and before the first resize, because resize fills the new bytes
        // with zeros and so touches their pages. The reserved capacity also keeps later resizes
        // from moving the buffer.
        aconselhar_paginas_grandes(dados.data(), dados.capacity());
        for (std::uint64_t lido = 0; lido < n_bytes;) {
            // A 150 MiB payload arrives as blocks of 64, 64 and 22 MiB, the buffer growing by one
            // block just before it is read.
            const auto n = std::size_t(std::min(bloco, n_bytes - lido));
            dados.resize(std::size_t(lido) + n);
            exigir(dados.data() + lido, n);
            lido += n;
        }
        destino = std::move(dados);
    }

    [[noreturn]] void falhar(const char* motivo)
    {
        throw erro_resposta(std::string("resposta inválida do leitor de DICOM (") + motivo + ")");
    }

    void exigir(void* destino, std::size_t n)
    {
        // The other reading methods all end here, so a source that runs short always surfaces as
        // the same erro_resposta and never as a half-filled value.
        if (!fonte_.ler(destino, n)) falhar("resposta incompleta");
    }

private:
    // Both are held by reference and must outlive the interpretador.
    fonte_bytes& fonte_;
    const limites_protocolo& limites_;
};

} // namespace

bool palavra_chave_valida(std::string_view chave)
{
    if (chave.empty() || chave.size() > max_palavra_chave) return false;
    // Explicit ASCII ranges, so the outcome does not depend on the locale. Both ends apply this
    // rule: the writer refuses to send a bad key and the viewer refuses to accept one.
    return std::all_of(chave.begin(), chave.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

namespace {

void escrever_elementos(escritor& e, const conjunto_exame& ds)
{
    e.numero(tamanho_u32(ds.elementos().size()));
    for (const auto& [chave, valor] : ds.elementos()) {
        if (!palavra_chave_valida(chave)) throw std::invalid_argument("palavra-chave inválida");
        // The key was just checked to have at most 128 characters, so the cast to 16 bits loses
        // nothing.
        e.numero(static_cast<std::uint16_t>(chave.size()));
        e.bytes(chave.data(), chave.size());
        e.numero(tamanho_u32(valor.size()));
        e.bytes(valor.data(), valor.size());
    }
}

} // namespace

void escrever_exame(int fd, const exame_lido& exame, int fd_pixels)
{
    escritor e(fd);
    e.bytes(magica, sizeof magica);
    e.numero(estado_exame);
    escrever_elementos(e, exame.ds);
    const matriz_pixels& px = exame.pixels;
    e.numero(px.linhas);
    e.numero(px.colunas);
    e.numero(px.canais);
    e.numero(px.quadros);
    e.numero(px.quadro);
    e.numero(static_cast<std::uint8_t>(px.tipo));
    // The caller picks the route: a descriptor of zero or more receives the samples, a negative
    // one makes them follow the fields on fd.
    const via_pixels via = fd_pixels >= 0 ? via_pixels::memoria : via_pixels::resposta;
    e.numero(static_cast<std::uint8_t>(via));
    e.numero(static_cast<std::uint64_t>(px.dados.size()));
    const std::byte* amostras = px.dados.data();
    if (via == via_pixels::memoria) {
        // The samples go first: once the answer is out, the viewer may
        // already be sealing the memory.
        escritor(fd_pixels).enviar_bruto(amostras, px.dados.size());
        e.enviar();
    } else {
        e.enviar();
        // Sent directly from the exam's own memory, after the fields, so a large frame is not
        // first copied into the buffer.
        e.enviar_bruto(amostras, px.dados.size());
    }
}

void escrever_cabecalho(int fd, const conjunto_exame& ds)
{
    escritor e(fd);
    e.bytes(magica, sizeof magica);
    e.numero(estado_cabecalho);
    escrever_elementos(e, ds);
    e.enviar();
}

// The text sent here becomes the what() of the erro_leitura that interpretar_resposta throws at
// the other end.
void escrever_erro(int fd, std::string_view mensagem)
{
    escritor e(fd);
    e.bytes(magica, sizeof magica);
    e.numero(estado_erro);
    e.numero(tamanho_u32(mensagem.size()));
    e.bytes(mensagem.data(), mensagem.size());
    e.enviar();
}

namespace {

// A batch names real frames: the header alone and the listing of a DICOMDIR
// are one answer each, and no index of a batch reaches them.
bool quantidade_valida(const pedido_leitura& p)
{
    static_assert(quadro_cabecalho < quadro_dicomdir);
    // For a header request the count is one of files, not frames, hence its own limit.
    if (p.quadro == quadro_cabecalho) return p.quantos >= 1 && p.quantos <= max_cabecalhos_pedido;
    if (p.quantos == 0 || p.quantos > max_quadros_pedido) return false;
    // Written as a subtraction because quadro + quantos could wrap. For four frames the highest
    // first index allowed is quadro_cabecalho - 4, whose last frame is quadro_cabecalho - 1. A
    // count of one skips the test, which is what lets quadro_dicomdir through.
    return p.quantos == 1 || p.quadro <= quadro_cabecalho - p.quantos;
}

bool caminho_valido(std::string_view c)
{
    // A NUL inside a path would be read as the separator of a header request's paths, and would
    // cut the path short as a C string.
    return !c.empty() && c.size() <= max_caminho_pedido && c.find('\0') == std::string_view::npos;
}

// The path field: one path, or a header request's paths separated by NUL.
constexpr std::size_t max_campo_caminhos = max_caminho_pedido * max_cabecalhos_pedido + max_cabecalhos_pedido - 1;

} // namespace

std::string codificar_pedido(const pedido_leitura& pedido)
{
    // Each path is checked before it is joined, since afterwards a NUL of its own could not be
    // told from a separator. Two files "a" and "b" give the three bytes a, NUL, b and need a count
    // of 2.
    std::string campo = pedido.caminho;
    if (!caminho_valido(campo)) throw erro_pedido("caminho inválido");
    for (const std::string& outro : pedido.outros_caminhos) {
        if (!caminho_valido(outro)) throw erro_pedido("caminho inválido");
        campo += '\0';
        campo += outro;
    }
    const bool cabecalhos = pedido.quadro == quadro_cabecalho;
    if (!quantidade_valida(pedido) || (cabecalhos ? pedido.outros_caminhos.size() + 1 != pedido.quantos
                                                  : !pedido.outros_caminhos.empty()))
        throw erro_pedido("número de quadros inválido");
    // No descriptor is needed: the bytes are only gathered and returned, never written from here.
    escritor e(-1);
    e.bytes(magica_pedido, sizeof magica_pedido);
    e.numero(pedido.quadro);
    e.numero(pedido.quantos);
    e.numero(static_cast<std::uint32_t>(campo.size()));
    e.bytes(campo.data(), campo.size());
    return std::move(e).conteudo();
}

pedido_leitura interpretar_pedido(fonte_bytes& fonte)
{
    const auto recusar = [](const char* motivo) { throw erro_pedido(std::string("pedido inválido (") + motivo + ")"); };
    char cabecalho[sizeof magica_pedido];
    if (!fonte.ler(cabecalho, sizeof cabecalho)) recusar("pedido incompleto");
    if (std::memcmp(cabecalho, magica_pedido, sizeof magica_pedido) != 0) recusar("cabeçalho ausente");
    pedido_leitura pedido;
    std::uint32_t n = 0;
    if (!fonte.ler(&pedido.quadro, sizeof pedido.quadro) || !fonte.ler(&pedido.quantos, sizeof pedido.quantos)
        || !fonte.ler(&n, sizeof n))
        recusar("pedido incompleto");
    // Comes before the length check, whose bound depends on the kind of request.
    if (!quantidade_valida(pedido)) recusar("número de quadros");
    const bool cabecalhos = pedido.quadro == quadro_cabecalho;
    // A header request may need 8 paths of 4096 bytes and 7 separators, 32775 in all; other
    // requests get one path's worth. The bound is applied before the field is allocated.
    if (n == 0 || n > (cabecalhos ? max_campo_caminhos : max_caminho_pedido)) recusar("tamanho do caminho");
    std::string campo(n, '\0');
    if (!fonte.ler(campo.data(), n)) recusar("pedido incompleto");
    // A request is the whole input, so bytes left over mean that the two ends disagree about its
    // layout.
    if (!fonte.no_fim()) recusar("dados após o fim");
    if (!cabecalhos) {
        if (!caminho_valido(campo)) recusar("caminho com byte nulo");
        pedido.caminho = std::move(campo);
        return pedido;
    }
    std::vector<std::string> caminhos;
    for (std::string_view resto = campo;;) {
        const auto nulo = resto.find('\0');
        // Without another NUL, substr takes the whole rest, which is the last path. Leading,
        // trailing or doubled separators leave an empty piece, which is refused.
        if (!caminho_valido(resto.substr(0, nulo))) recusar("caminho inválido");
        caminhos.emplace_back(resto.substr(0, nulo));
        if (nulo == std::string_view::npos) break;
        resto.remove_prefix(nulo + 1);
    }
    if (caminhos.size() != pedido.quantos) recusar("número de caminhos");
    // The loop stores at least one path before it can end, so front() exists; the remaining ones
    // move to outros_caminhos in their order.
    pedido.caminho = std::move(caminhos.front());
    pedido.outros_caminhos.assign(std::make_move_iterator(caminhos.begin() + 1), std::make_move_iterator(caminhos.end()));
    return pedido;
}

bool fonte_memoria::ler(void* destino, std::size_t n)
{
    // All or nothing: when too few bytes remain, none is consumed and the destination stays as it
    // was.
    if (n > resto_) return false;
    std::memcpy(destino, p_, n);
    p_ += n;
    resto_ -= n;
    return true;
}

resposta_leitor interpretar_resposta(fonte_bytes& fonte, const limites_protocolo& limites, bool ultima)
{
    interpretador in(fonte, limites);
    char cabecalho[sizeof magica];
    if (!fonte.ler(cabecalho, sizeof cabecalho) || std::memcmp(cabecalho, magica, sizeof magica) != 0)
        in.falhar("cabeçalho ausente");
    const auto estado = in.numero<std::uint8_t>();
    if (estado == estado_erro) {
        const auto n = in.numero<std::uint32_t>();
        if (n > limites.max_valor) in.falhar("mensagem grande demais");
        std::string mensagem = utf8_saneado(in.texto(n));
        // Tested before the reader's message is thrown, so an answer with trailing bytes is
        // reported as malformed. Well-formed failures throw erro_leitura with the reader's own
        // text.
        if (ultima && !fonte.no_fim()) in.falhar("dados após o fim");
        throw erro_leitura(mensagem);
    }
    resposta_leitor resposta;
    switch (estado) {
    case estado_exame: resposta = in.exame(); break;
    case estado_arquivos: resposta = in.diretorio(); break;
    case estado_cabecalho: resposta = in.cabecalho(); break;
    default: in.falhar("estado desconhecido");
    }
    // Without `ultima` an exam, a header or an error may have another answer behind it in the same
    // source, which is left unread; a listing must always end its source.
    if ((ultima || estado == estado_arquivos) && !fonte.no_fim()) in.falhar("dados após o fim");
    return resposta;
}

namespace {

template <typename T, std::size_t N>
void escrever_nivel(escritor& e, const std::vector<T>& registros, const nivel_fio<T, N>& fio)
{
    // Must stay the mirror of interpretador::nivel: the count, then for each record the parent's
    // number if the level has one, then the texts with their lengths.
    e.numero(tamanho_u32(registros.size()));
    for (const T& r : registros) {
        if (fio.acima) e.numero(r.*fio.acima);
        for (const auto membro : fio.textos) {
            const std::string& valor = r.*membro;
            e.numero(tamanho_u32(valor.size()));
            e.bytes(valor.data(), valor.size());
        }
    }
}

template <typename T, std::size_t N>
std::vector<T> extrair_nivel(const conjunto_exame& ds, const nivel_fio<T, N>& fio)
{
    const auto& elementos = ds.elementos();
    std::vector<T> registros;
    for (std::size_t i = 1;; ++i) {
        // Records are numbered without gaps, so the first missing key ends the level: with "P1_0"
        // and "P2_0" present, the failed search for "P3_0" returns two patients.
        const auto primeiro = elementos.find(chave_campo(fio.chave, i, "0"));
        if (primeiro == elementos.end()) return registros;
        T& r = registros.emplace_back();
        if (fio.acima) {
            const std::string& acima = ds.valor(chave_campo(fio.chave, i, "a"), "0");
            // Parses without exceptions or locale; text that is not a number leaves the field as
            // the new record had it.
            std::from_chars(acima.data(), acima.data() + acima.size(), r.*fio.acima);
        }
        for (std::size_t k = 0; k < N; ++k) r.*fio.textos[k] = ds.valor(chave_campo(fio.chave, i, std::to_string(k)), "");
    }
}

} // namespace

void escrever_dicomdir(int fd, const dicomdir_lido& diretorio)
{
    escritor e(fd);
    e.bytes(magica, sizeof magica);
    e.numero(estado_arquivos);
    // Parents go before children, the order in which diretorio() reads the levels back.
    escrever_nivel(e, diretorio.pacientes, fio_pacientes);
    escrever_nivel(e, diretorio.estudos, fio_estudos);
    escrever_nivel(e, diretorio.series, fio_series);
    escrever_nivel(e, diretorio.registros, fio_registros);
    e.numero(std::uint8_t(diretorio.limitado ? 1 : 0));
    e.numero(tamanho_u32(diretorio.falha.size()));
    e.bytes(diretorio.falha.data(), diretorio.falha.size());
    e.enviar();
}

dicomdir_lido dicomdir_de(const exame_lido& resposta)
{
    const conjunto_exame& ds = resposta.ds;
    dicomdir_lido d;
    // Rebuilds the lists from the keys that diretorio() set; a data set without them gives empty
    // lists, not limited and with no failure text.
    d.pacientes = extrair_nivel(ds, fio_pacientes);
    d.estudos = extrair_nivel(ds, fio_estudos);
    d.series = extrair_nivel(ds, fio_series);
    d.registros = extrair_nivel(ds, fio_registros);
    d.limitado = ds.valor(chave_limitado, "0") == "1";
    d.falha = ds.valor(chave_falha, "");
    return d;
}

} // namespace mirevo
