#pragma once
// The input file as DCMTK reads it: one descriptor opened before the lock,
// read with pread and never re-opened by name. Values DCMTK leaves on disk
// while parsing are loaded later through the same descriptor, and a
// deflated data set is inflated on demand, so nothing forces the whole file
// (or a whole inflated bomb) into memory.

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcistrma.h>

#include <cstdint>
#include <memory>
#include <vector>

struct z_stream_s;

namespace mirevo {

// Bytes of the file from a position, through a window that also serves
// DCMTK's putback; from `inicio_deflate` on, the file holds a deflate stream
// and the bytes delivered are its inflated content. Positions count
// delivered bytes.
class produtor_arquivo final : public DcmProducer {
public:
    produtor_arquivo(int fd, std::uint64_t tamanho, std::uint64_t inicio_deflate);
    ~produtor_arquivo() override;
    produtor_arquivo(const produtor_arquivo&) = delete;
    produtor_arquivo& operator=(const produtor_arquivo&) = delete;

    OFBool good() const override { return !falhou_; }
    OFCondition status() const override;
    OFBool eos() override;
    offile_off_t avail() override;
    offile_off_t read(void* buf, offile_off_t buflen) override;
    offile_off_t skip(offile_off_t skiplen) override;
    void putback(offile_off_t num) override;

    // The data set that follows the current position is deflated.
    void iniciar_deflate();
    // Some read or skip asked for more bytes than the file holds.
    bool faltaram_bytes() const { return faltaram_bytes_; }
    // From now on, reads deliver at most `bytes` more (skips are free);
    // beyond that they deliver nothing and esgotado() turns true.
    void limitar_leitura(std::uint64_t bytes) { orcamento_ = bytes; }
    bool esgotado() const { return esgotado_; }
    std::uint64_t inicio_deflate() const { return inicio_deflate_; }

private:
    bool em_deflate() const { return posicao_ >= inicio_deflate_; }
    // Makes the window hold the current position; false at the end.
    bool preencher();
    bool preencher_inflando();

    int fd_;
    std::uint64_t tamanho_;
    std::uint64_t inicio_deflate_;
    std::uint64_t posicao_ = 0;
    std::vector<unsigned char> janela_;
    std::uint64_t janela_inicio_ = 0;
    std::unique_ptr<z_stream_s> zlib_;
    std::vector<unsigned char> entrada_zlib_;
    std::uint64_t posicao_comprimida_ = 0;
    std::uint64_t inflados_ = 0;
    bool zlib_fim_ = false;
    bool falhou_ = false;
    bool faltaram_bytes_ = false;
    std::uint64_t orcamento_ = UINT64_MAX;
    bool esgotado_ = false;
};

class fluxo_arquivo final : public DcmInputStream {
public:
    fluxo_arquivo(int fd, std::uint64_t tamanho, std::uint64_t inicio_deflate = UINT64_MAX);
    DcmInputStreamFactory* newFactory() const override;
    OFCondition installCompressionFilter(E_StreamCompression tipo) override;
    bool faltaram_bytes() const { return produtor_.faltaram_bytes(); }
    void limitar_leitura(std::uint64_t bytes) { produtor_.limitar_leitura(bytes); }
    bool esgotado() const { return produtor_.esgotado(); }

private:
    produtor_arquivo produtor_;
    int fd_;
    std::uint64_t tamanho_;
};

} // namespace mirevo
