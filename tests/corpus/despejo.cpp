// mirevo_despejo: one frame of a file loaded as the viewer loads it (the
// isolated reader, the normalisation, the renderer's checks), written out
// for the corpus test to compare with an independent decoder.
//
//   mirevo_despejo ARQUIVO [QUADRO]
//
// QUADRO counts from 1 (default 1). Standard output is a run of fields, each
// "nome tamanho\n" followed by that many bytes:
//   linhas, colunas, canais, quadros  decimal text
//   tipo       the samples' type as numpy names it: u1 i1 u2 i2 u4 i4 f4 f8
//   resumo     the text of the summary box
//   amostras   the frame's samples as the reader gave them, in machine order
//   imagem     the default picture: one 8-bit value per sample
// A failed load exits with 1 and "Erro: ..." on standard error, as
// mirevo_render does.

#include "ajuste.h"
#include "cliente_leitor.h"
#include "normalizacao.h"
#include "renderizador.h"
#include "textos_exame.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* nome_tipo(mirevo::tipo_amostra tipo)
{
    switch (tipo) {
    case mirevo::tipo_amostra::u8: return "u1";
    case mirevo::tipo_amostra::i8: return "i1";
    case mirevo::tipo_amostra::u16: return "u2";
    case mirevo::tipo_amostra::i16: return "i2";
    case mirevo::tipo_amostra::u32: return "u4";
    case mirevo::tipo_amostra::i32: return "i4";
    case mirevo::tipo_amostra::f32: return "f4";
    case mirevo::tipo_amostra::f64: break;
    }
    return "f8";
}

void escrever_campo(std::string_view nome, const void* dados, std::size_t tamanho)
{
    std::cout << nome << ' ' << tamanho << '\n';
    std::cout.write(static_cast<const char*>(dados), static_cast<std::streamsize>(tamanho));
}

void escrever_campo(std::string_view nome, std::string_view texto)
{
    escrever_campo(nome, texto.data(), texto.size());
}

// What the canvas starts from at the reset's settings: brightness 0 and
// contrast 1 leave the normalised value (inverted for MONOCHROME1), cut to
// 8 bits.
std::vector<std::uint8_t> imagem_padrao(const mirevo::pixels_normalizados& pixels)
{
    const mirevo::retangulo inteira{0, 0, int(pixels.colunas()), int(pixels.linhas())};
    const std::size_t passo = std::size_t(pixels.colunas()) * pixels.canais();
    std::vector<std::uint8_t> imagem(passo * pixels.linhas());
    mirevo::ajuste_8_bits(pixels, 0.0, 1.0).aplicar(inteira, imagem.data(), passo);
    return imagem;
}

void despejar(const std::string& arquivo, std::uint32_t quadro)
{
    const mirevo::cliente_leitor leitor(mirevo::limites_carga);
    auto lido = leitor.ler(arquivo, quadro - 1);
    const auto pixels = mirevo::normalizar_exame(lido);
    // The viewer refuses here what it cannot show.
    const mirevo::renderizador renderizador(pixels);

    const mirevo::matriz_pixels& brutos = pixels->brutos();
    escrever_campo("linhas", std::to_string(brutos.linhas));
    escrever_campo("colunas", std::to_string(brutos.colunas));
    escrever_campo("canais", std::to_string(brutos.canais));
    escrever_campo("quadros", std::to_string(brutos.quadros));
    escrever_campo("tipo", nome_tipo(brutos.tipo));
    escrever_campo("resumo", mirevo::texto_resumo(lido.ds));
    escrever_campo("amostras", brutos.dados.data(), brutos.total_amostras() * mirevo::bytes_por_amostra(brutos.tipo));
    const std::vector<std::uint8_t> imagem = imagem_padrao(*pixels);
    escrever_campo("imagem", imagem.data(), imagem.size());
    std::cout.flush();
}

// The frame, 1 without QUADRO; none for a bad command line.
std::optional<std::uint32_t> quadro_pedido(int argc, char** argv)
{
    if (argc == 2) return 1;
    if (argc != 3) return std::nullopt;
    const std::string_view texto = argv[2];
    std::uint32_t quadro = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), quadro);
    if (erro != std::errc() || fim != texto.data() + texto.size() || quadro == 0) return std::nullopt;
    return quadro;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<std::uint32_t> quadro = quadro_pedido(argc, argv);
    if (!quadro) {
        std::cerr << "uso: mirevo_despejo ARQUIVO [QUADRO]\n";
        return 2;
    }
    try {
        despejar(argv[1], *quadro);
        return 0;
    } catch (const mirevo::erro_leitura& e) {
        std::cerr << "Erro: " << e.what() << '\n';
        if (!e.detalhe().empty()) std::cerr << "Detalhe: " << e.detalhe() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "Erro: " << e.what() << '\n';
    }
    return 1;
}
