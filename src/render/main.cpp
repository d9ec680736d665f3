// mirevo_render: the viewer's reader and pipeline without a window, for
// golden images, end-to-end timings and scripted checks.
//
//   mirevo_render ARQUIVO [--tela LxA] [--zoom Z] [--brilho B] [--contraste C]
//                 [--nitidez N] [--recorte X,Y,L,A] [--saida IMAGEM.png]
//                 [--repetir K] [--resumo] [--preview MINIATURA.png] [--quadro Q]
//                 [--reproduzir S]
//   mirevo_render ARQUIVO --roi elipse:X,Y,L,A [--quadro Q]
//   mirevo_render ARQUIVO --pilha [--pasta-cd PASTA]
//   mirevo_render --cd PASTA
//
// With --repetir K it reports median times over K runs. ms_leitura is one
// load as the viewer's makes it: from the request to the spare reader until
// the normalised pixels are ready. With --quadro, ms_quadro is one frame
// change: that read, then the new frame's whole picture at the settings
// given. Before each timed load the spare is given time to get ready, as it
// has in the viewer between a user's clicks. With --preview,
// {"ms_preview":P} (read plus thumbnail) goes to stderr. --reproduzir plays
// the frames at the file's rate (see reproduzir.h).

#include "arvore_cd.h"
#include "medidas.h"
#include "opcoes.h"
#include "pilha.h"
#include "png.h"
#include "reproduzir.h"
#include "roi.h"
#include "vista_pedida.h"

#include "cliente_leitor.h"
#include "normalizacao.h"
#include "miniatura.h"
#include "renderizador.h"
#include "textos_exame.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace mirevo::render;

struct carga {
    mirevo::conjunto_exame ds;
    std::shared_ptr<const mirevo::pixels_normalizados> pixels;
};

carga carregar(const mirevo::cliente_leitor& cliente, const mirevo::render::opcoes& op)
{
    // --quadro counts from 1; without it the first frame, as the viewer
    // opens a file.
    auto lido = cliente.ler(op.arquivo, op.quadro == 0 ? 0 : op.quadro - 1);
    auto pixels = mirevo::normalizar_exame(lido);
    return {std::move(lido.ds), std::move(pixels)};
}

int gerar_preview(const mirevo::render::opcoes& op)
{
    try {
        const mirevo::cliente_leitor cliente(mirevo::limites_preview);
        std::vector<double> tempos;
        std::optional<carga> c;
        mirevo::imagem8 miniatura;
        for (int i = 0; i < op.repetir; ++i) {
            if (op.repetir > 1) esperar_reserva(cliente);
            const auto t0 = relogio::now();
            c = carregar(cliente, op);
            miniatura = mirevo::miniatura(*c->pixels, 250);
            tempos.push_back(ms_desde(t0));
        }
        mirevo::render::salvar_png(std::move(miniatura), op.preview);
        std::cout << mirevo::texto_info_preview(c->ds);
        if (op.repetir > 1) std::fprintf(stderr, "{\"ms_preview\":%.3f}\n", mediana(tempos));
        return 0;
    } catch (const std::exception&) {
        std::cerr << "Erro no Preview\n";
        return 1;
    }
}

int renderizar(const mirevo::render::opcoes& op)
{
    std::vector<double> tempos_leitura, tempos_render, tempos_quadro;
    std::optional<carga> c;
    const mirevo::cliente_leitor cliente(mirevo::limites_carga);
    for (int i = 0; i < op.repetir; ++i) {
        if (op.repetir > 1) esperar_reserva(cliente);
        const auto t0 = relogio::now();
        c = carregar(cliente, op);
        tempos_leitura.push_back(ms_desde(t0));
        if (op.quadro != 0 && op.repetir > 1) {
            // A frame change in the viewer goes on to the new frame's
            // picture at the current settings, with nothing of it cached.
            const mirevo::renderizador novo(c->pixels);
            novo.completa(pedido_de(vista_pedida(op, c->ds), op, novo.largura_fonte(), novo.altura_fonte()));
            tempos_quadro.push_back(ms_desde(t0));
        }
    }

    mirevo::renderizador r(c->pixels);
    if (op.resumo) {
        std::cout << mirevo::texto_resumo(c->ds);
        return 0;
    }
    const auto vista = vista_pedida(op, c->ds);
    const auto g = vista.enquadrar(op.tela_largura, op.tela_altura, r.largura_fonte(), r.altura_fonte());
    const auto pedido = vista.pedido(g);
    mirevo::imagem8 imagem;
    for (int i = 0; i < op.repetir; ++i) {
        // What a brightness change costs in the viewer: the setting moves
        // away and back, so nothing computed for the last value is reused.
        auto outro = pedido;
        outro.ajustes.brilho = pedido.ajustes.brilho == 0 ? 1.0 : 0.0;
        r.regiao(outro, 0, 0, 1, 1);
        const auto t1 = relogio::now();
        imagem = op.recorte ? r.regiao(pedido, op.recorte->x, op.recorte->y, op.recorte->largura,
                                       op.recorte->altura)
                            : r.completa(pedido);
        tempos_render.push_back(ms_desde(t1));
    }
    if (!op.saida.empty()) mirevo::render::salvar_png(std::move(imagem), op.saida);
    std::printf("{\"largura\":%d,\"altura\":%d,\"escala\":%.17g,\"ms_leitura\":%.3f,\"ms_render\":%.3f",
                g.largura, g.altura, g.escala_atual, mediana(tempos_leitura), mediana(tempos_render));
    if (!tempos_quadro.empty()) std::printf(",\"ms_quadro\":%.3f", mediana(tempos_quadro));
    std::printf("}\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    mirevo::render::opcoes op;
    try {
        op = mirevo::render::interpretar_opcoes(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "Erro: " << e.what() << '\n';
        return 1;
    }
    if (op.ajuda) {
        std::cout << mirevo::render::texto_uso() << '\n';
        return 0;
    }
    try {
        // The stack's K-th file takes ARQUIVO's place for everything else.
        if (op.pilha_indice) op.arquivo = arquivo_da_pilha(op);
        if (!op.preview.empty()) return gerar_preview(op);
        if (op.pilha) {
            imprimir_pilha(op);
            return 0;
        }
        if (op.reproduzir > 0) {
            reproduzir(op);
            return 0;
        }
        if (op.roi) {
            imprimir_roi(op);
            return 0;
        }
        if (!op.cd.empty()) {
            imprimir_cd(op.cd);
            return 0;
        }
        return renderizar(op);
    } catch (const mirevo::erro_leitura& e) {
        std::cerr << "Erro: " << e.what() << '\n';
        if (!e.detalhe().empty()) std::cerr << "Detalhe: " << e.detalhe() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "Erro: " << e.what() << '\n';
        return 1;
    }
}
