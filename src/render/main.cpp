// mirevo_render: the viewer's reader and pipeline without a window, for
// golden images, end-to-end timings and scripted checks.
//
//   mirevo_render ARQUIVO [--tela LxA] [--zoom Z] [--brilho B] [--contraste C]
//                 [--nitidez N] [--recorte X,Y,L,A] [--saida IMAGEM.png]
//                 [--repetir K] [--resumo] [--preview MINIATURA.png]

#include "opcoes.h"
#include "png.h"

#include "cliente_leitor.h"
#include "geometria.h"
#include "normalizacao.h"
#include "renderizador.h"
#include "textos_exame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace {

using relogio = std::chrono::steady_clock;

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double ms_desde(relogio::time_point inicio)
{
    return std::chrono::duration<double, std::milli>(relogio::now() - inicio).count();
}

struct carga {
    mirevo::conjunto_exame ds;
    std::shared_ptr<const mirevo::pixels_normalizados> pixels;
};

carga carregar(const std::string& arquivo, mirevo::limites_leitor limites)
{
    auto lido = mirevo::cliente_leitor(limites).ler(arquivo);
    return {std::move(lido.ds), std::make_shared<const mirevo::pixels_normalizados>(std::move(lido.pixels))};
}

int gerar_preview(const mirevo_render::opcoes& op)
{
    try {
        const carga c = carregar(op.arquivo, mirevo::limites_preview);
        mirevo_render::salvar_png(mirevo::miniatura(*c.pixels, 250), op.preview);
        std::cout << mirevo::texto_info_preview(c.ds);
        return 0;
    } catch (const std::exception&) {
        std::cerr << "Erro no Preview\n";
        return 1;
    }
}

int renderizar(const mirevo_render::opcoes& op)
{
    std::vector<double> tempos_leitura, tempos_render;
    std::optional<carga> c;
    for (int i = 0; i < op.repetir; ++i) {
        const auto t0 = relogio::now();
        c = carregar(op.arquivo, mirevo::limites_carga);
        tempos_leitura.push_back(ms_desde(t0));
    }

    mirevo::renderizador r(c->pixels);
    const auto g = mirevo::calcular_geometria(op.tela_largura, op.tela_altura, r.largura_fonte(),
                                              r.altura_fonte(), op.zoom);
    r.definir_tamanho_saida(g.largura, g.altura);
    if (op.resumo) {
        std::cout << mirevo::texto_resumo(c->ds);
        return 0;
    }
    mirevo::imagem8 imagem;
    for (int i = 0; i < op.repetir; ++i) {
        // What a brightness change costs in the viewer: the setting moves
        // away and back, so nothing computed for the last value is reused.
        r.definir_ajustes(op.brilho == 0 ? 1 : 0, op.contraste, op.nitidez);
        const auto t1 = relogio::now();
        r.definir_ajustes(op.brilho, op.contraste, op.nitidez);
        imagem = op.recorte ? r.regiao(op.recorte->x, op.recorte->y, op.recorte->largura, op.recorte->altura)
                            : r.completa();
        tempos_render.push_back(ms_desde(t1));
    }
    if (!op.saida.empty()) mirevo_render::salvar_png(imagem, op.saida);
    std::printf("{\"largura\":%d,\"altura\":%d,\"escala\":%.17g,\"ms_leitura\":%.3f,\"ms_render\":%.3f}\n",
                g.largura, g.altura, g.escala_atual, mediana(tempos_leitura), mediana(tempos_render));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    mirevo_render::opcoes op;
    try {
        op = mirevo_render::interpretar_opcoes(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "Erro: " << e.what() << '\n';
        return 1;
    }
    if (!op.preview.empty()) return gerar_preview(op);
    try {
        return renderizar(op);
    } catch (const std::exception& e) {
        std::cerr << "Erro: " << e.what() << '\n';
        return 1;
    }
}
