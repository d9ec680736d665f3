/*
 * Feeds DCMTK's parser from an open descriptor, inflating the deflated part of the file as it
 * goes. The producer keeps one logical position and one window of bytes around it: preencher
 * brings the window to the position, and read, skip, avail and eos build on that. Up to
 * inicio_deflate_ positions are file offsets; beyond it they count inflated bytes, continuing from
 * the same number. installCompressionFilter makes that switch in the middle of a parse. The reads
 * are all pread calls at explicit offsets, so the streams newFactory leads to can share the
 * descriptor without disturbing each other.
 */
#include "fluxo_arquivo.h"

#include "limites_protocolo.h"

#include <dcmtk/dcmdata/dcerror.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <zlib.h>

namespace mirevo {

namespace {

constexpr std::size_t tamanho_janela = 256 * 1024;
// Bytes kept behind the position when the window moves on in a deflated
// stream, where earlier bytes cannot be read again; DCMTK puts back a few
// bytes at a time (a tag it has peeked at).
constexpr std::size_t reserva_putback = 4096;
// No real deflated data set inflates this far; a crafted one stops here.
// It holds every frame, not only the one an answer carries, so its bound is
// a few frames' worth rather than one.
constexpr std::uint64_t maximo_inflado = 4 * max_bytes_quadro + limites_protocolo{}.max_texto_total;

// Lets DCMTK come back later for a value it left on disk. The descriptor is copied as a plain
// number, not duplicated, so it must stay open for as long as a factory may be used.
class fabrica_arquivo final : public DcmInputStreamFactory {
public:
    fabrica_arquivo(int fd, std::uint64_t tamanho, std::uint64_t inicio_deflate, offile_off_t posicao)
        : fd_(fd), tamanho_(tamanho), inicio_deflate_(inicio_deflate), posicao_(posicao) {}
    DcmInputStream* create() const override
    {
        auto* fluxo = new fluxo_arquivo(fd_, tamanho_, inicio_deflate_);
        // Inflating state is not shared, so a position in the deflated part is reached by
        // inflating again from its start.
        fluxo->skip(posicao_);
        return fluxo;
    }
    DcmInputStreamFactory* clone() const override { return new fabrica_arquivo(*this); }
    DcmInputStreamFactoryType ident() const override { return DFT_DcmInputFileStreamFactory; }

private:
    int fd_;
    std::uint64_t tamanho_;
    std::uint64_t inicio_deflate_;
    offile_off_t posicao_;
};

} // namespace

produtor_arquivo::produtor_arquivo(int fd, std::uint64_t tamanho, std::uint64_t inicio_deflate)
    : fd_(fd), tamanho_(tamanho), inicio_deflate_(inicio_deflate) {}

produtor_arquivo::~produtor_arquivo()
{
    // zlib_ is set only while inflateInit2 has succeeded; the pointer alone would free the struct
    // but not what zlib allocated behind it.
    if (zlib_) inflateEnd(zlib_.get());
}

OFCondition produtor_arquivo::status() const
{
    return falhou_ ? EC_InvalidStream : EC_Normal;
}

void produtor_arquivo::iniciar_deflate()
{
    // The window holds these bytes as they are on disk.
    inicio_deflate_ = posicao_;
    // Otherwise preencher would find the position inside the old window and hand compressed bytes
    // to the parser.
    janela_.clear();
    janela_inicio_ = posicao_;
}

// True when the window holds at least the byte at posicao_; false at the end of the data or on an
// error.
bool produtor_arquivo::preencher()
{
    if (posicao_ >= janela_inicio_ && posicao_ < janela_inicio_ + janela_.size()) return true;
    if (em_deflate()) return preencher_inflando();
    // Plain bytes: the window restarts at the position, stopping where a
    // deflated part begins.
    const std::uint64_t fim = std::min(tamanho_, inicio_deflate_);
    // Also keeps the unsigned fim - posicao_ below from wrapping.
    if (posicao_ >= fim) return false;
    janela_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(tamanho_janela, fim - posicao_)));
    std::size_t lidos = 0;
    while (lidos < janela_.size()) {
        const ssize_t r = ::pread(fd_, janela_.data() + lidos, janela_.size() - lidos,
                                  static_cast<off_t>(posicao_ + lidos));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        lidos += static_cast<std::size_t>(r);
    }
    // A file that shrank since it was opened simply ends earlier.
    janela_.resize(lidos);
    janela_inicio_ = posicao_;
    return lidos > 0;
}

bool produtor_arquivo::preencher_inflando()
{
    if (posicao_ < janela_inicio_) return false;  // put back further than kept
    if (!zlib_) {
        zlib_ = std::make_unique<z_stream_s>();
        std::memset(zlib_.get(), 0, sizeof(z_stream_s));
        posicao_comprimida_ = inicio_deflate_;
        // A deflated data set is a bare deflate stream; some writers add
        // the zlib header anyway.
        unsigned char cabecalho[2] = {};
        // The zlib header has 8 in the low four bits of its first byte and is a multiple of 31 as
        // a big-endian number: 0x78 0x9C is 30876, or 31 * 996. Negative window bits tell zlib to
        // expect no header.
        const bool com_zlib = ::pread(fd_, cabecalho, 2, static_cast<off_t>(inicio_deflate_)) == 2
            && (cabecalho[0] & 0x0F) == 8 && (cabecalho[0] << 8 | cabecalho[1]) % 31 == 0;
        if (inflateInit2(zlib_.get(), com_zlib ? MAX_WBITS : -MAX_WBITS) != Z_OK) {
            zlib_.reset();
            falhou_ = true;
            return false;
        }
        janela_.clear();
        janela_inicio_ = inicio_deflate_;
    }
    // Keep the tail for putback, then inflate a window's worth.
    const std::size_t manter = std::min(janela_.size(), reserva_putback);
    janela_.erase(janela_.begin(), janela_.end() - static_cast<std::ptrdiff_t>(manter));
    // After a window of 262144 bytes starting at 1000 is used up, the position is 263144 and the
    // window now starts at 259048, with 4096 old bytes ahead of the new ones.
    janela_inicio_ = posicao_ - manter;
    if (posicao_ != janela_inicio_ + janela_.size()) return false;
    const std::size_t base = janela_.size();
    janela_.resize(base + tamanho_janela);
    // Taken after the resize, which may move the buffer.
    zlib_->next_out = janela_.data() + base;
    zlib_->avail_out = static_cast<uInt>(tamanho_janela);
    while (zlib_->avail_out > 0 && !zlib_fim_ && inflados_ < maximo_inflado) {
        if (zlib_->avail_in == 0) {
            if (posicao_comprimida_ >= tamanho_) break;
            entrada_zlib_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(tamanho_janela, tamanho_ - posicao_comprimida_)));
            const ssize_t r = ::pread(fd_, entrada_zlib_.data(), entrada_zlib_.size(), static_cast<off_t>(posicao_comprimida_));
            if (r <= 0) break;
            posicao_comprimida_ += static_cast<std::uint64_t>(r);
            zlib_->next_in = entrada_zlib_.data();
            zlib_->avail_in = static_cast<uInt>(r);
        }
        const uInt antes = zlib_->avail_out;
        const int z = inflate(zlib_.get(), Z_NO_FLUSH);
        inflados_ += antes - zlib_->avail_out;
        // Bytes after the end of the deflate stream, such as padding, are left unread.
        if (z == Z_STREAM_END) zlib_fim_ = true;
        else if (z != Z_OK && z != Z_BUF_ERROR) {
            falhou_ = true;
            break;
        } else if (z == Z_BUF_ERROR && zlib_->avail_in == 0 && posicao_comprimida_ >= tamanho_) {
            break;
        }
    }
    // Drops the part inflate did not fill: with 4096 bytes kept and 200000 still free, 66240
    // remain.
    janela_.resize(tamanho_janela - zlib_->avail_out + base);
    // The kept tail lies behind the position, so only new bytes count as success.
    return janela_.size() > base;
}

OFBool produtor_arquivo::eos()
{
    return !preencher();
}

offile_off_t produtor_arquivo::avail()
{
    // Plain bytes are known exactly; in the deflated part the total is unknown, and only what is
    // already inflated is reported.
    if (!em_deflate()) return static_cast<offile_off_t>(std::min(tamanho_, inicio_deflate_) - std::min(posicao_, tamanho_));
    if (!preencher()) return 0;
    return static_cast<offile_off_t>(janela_inicio_ + janela_.size() - posicao_);
}

offile_off_t produtor_arquivo::read(void* buf, offile_off_t buflen)
{
    // A request beyond the budget is refused whole, and esgotado_ lets callers tell this from a
    // short file. skip costs nothing, so values left on disk do not count.
    if (static_cast<std::uint64_t>(buflen) > orcamento_) {
        esgotado_ = true;
        return 0;
    }
    // The budget is charged for what was asked, even if fewer bytes arrive; UINT64_MAX means no
    // limit.
    if (orcamento_ != UINT64_MAX) orcamento_ -= static_cast<std::uint64_t>(buflen);
    auto* destino = static_cast<unsigned char*>(buf);
    offile_off_t total = 0;
    while (total < buflen) {
        const std::uint64_t resto = static_cast<std::uint64_t>(buflen - total);
        // Large plain reads go straight to the caller's buffer.
        if (!em_deflate() && resto >= tamanho_janela
            && !(posicao_ >= janela_inicio_ && posicao_ < janela_inicio_ + janela_.size())) {
            const std::uint64_t fim = std::min(tamanho_, inicio_deflate_);
            if (posicao_ >= fim) break;
            const std::size_t n = static_cast<std::size_t>(std::min(resto, fim - posicao_));
            const ssize_t r = ::pread(fd_, destino + total, n, static_cast<off_t>(posicao_));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            posicao_ += static_cast<std::uint64_t>(r);
            total += r;
            continue;
        }
        if (!preencher()) break;
        const std::size_t dentro = static_cast<std::size_t>(posicao_ - janela_inicio_);
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(resto, janela_.size() - dentro));
        std::memcpy(destino + total, janela_.data() + dentro, n);
        posicao_ += n;
        total += static_cast<offile_off_t>(n);
    }
    // analisar uses this to report an incomplete file rather than a damaged one.
    if (total < buflen) faltaram_bytes_ = true;
    return total;
}

offile_off_t produtor_arquivo::skip(offile_off_t skiplen)
{
    if (!em_deflate()) {
        const std::uint64_t fim = std::min(tamanho_, inicio_deflate_);
        const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(skiplen), fim - std::min(posicao_, fim));
        posicao_ += n;
        // A skip may cross into the deflated part: with it starting at 400, skip(1000) passes 400
        // plain bytes, then 600 inflated ones.
        if (n < static_cast<std::uint64_t>(skiplen) && posicao_ >= inicio_deflate_)
            return static_cast<offile_off_t>(n) + skip(skiplen - static_cast<offile_off_t>(n));
        if (n < static_cast<std::uint64_t>(skiplen)) faltaram_bytes_ = true;
        return static_cast<offile_off_t>(n);
    }
    offile_off_t total = 0;
    // Inflated bytes cannot be jumped over, so they are produced and discarded.
    while (total < skiplen && preencher()) {
        const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(skiplen - total),
                                                        janela_inicio_ + janela_.size() - posicao_);
        posicao_ += n;
        total += static_cast<offile_off_t>(n);
    }
    if (total < skiplen) faltaram_bytes_ = true;
    return total;
}

void produtor_arquivo::putback(offile_off_t num)
{
    const auto n = static_cast<std::uint64_t>(num);
    // Plain bytes can be read again from any offset, but inflated ones only while still in the
    // window. A refused putback leaves the position alone and marks the stream as failed.
    if (n > posicao_ || (em_deflate() && zlib_ && posicao_ - n < janela_inicio_)) {
        falhou_ = true;
        return;
    }
    posicao_ -= n;
}

// The base class is built before produtor_, so at that point it may only store the pointer.
fluxo_arquivo::fluxo_arquivo(int fd, std::uint64_t tamanho, std::uint64_t inicio_deflate)
    : DcmInputStream(&produtor_), produtor_(fd, tamanho, inicio_deflate), fd_(fd), tamanho_(tamanho) {}

DcmInputStreamFactory* fluxo_arquivo::newFactory() const
{
    return new fabrica_arquivo(fd_, tamanho_, produtor_.inicio_deflate(), tell());
}

OFCondition fluxo_arquivo::installCompressionFilter(E_StreamCompression tipo)
{
    if (tipo != ESC_zlib) return EC_UnsupportedEncoding;
    // The producer inflates in place, so maximo_inflado and the read budget still apply. The
    // position must be at the first compressed byte when this is called.
    produtor_.iniciar_deflate();
    return EC_Normal;
}

} // namespace mirevo
