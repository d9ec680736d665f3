#pragma once
// Command line of mirevo_render.

#include "pedido_render.h"
#include "roi_regiao.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace mirevo::render {

struct retangulo {
    int x = 0, y = 0, largura = 0, altura = 0;
};

struct opcoes {
    std::string arquivo;
    std::uint32_t quadro = 0;          // --quadro K: frame K, 1-based; 0 = the file as the viewer opens it
    int tela_largura = 1000;
    int tela_altura = 800;
    double zoom = mirevo::faixa_zoom.padrao;
    // The display window is given apart, by name, below: it depends on the exam.
    mirevo::ajustes_exibicao ajustes;
    // --janela: an entry of the display selector (arquivo, pulmao, ...), or
    // a centre and width on the exam's values; neither: the default picture.
    std::string janela;
    std::optional<std::pair<double, double>> janela_centro_largura;
    std::optional<retangulo> recorte;  // in the rendered image's pixels
    std::string saida;                 // PNG of the render (or of the cut)
    int repetir = 1;
    bool resumo = false;               // print the summary text instead
    std::string preview;               // PNG of the thumbnail; prints the patient lines
    double reproduzir = 0;             // --reproduzir S: play the loop for S seconds and count frames
    bool ajuda = false;                // --help: print the usage and nothing else
    std::optional<mirevo::regiao_interesse> roi;  // --roi: the region's statistics instead of a render
    std::string cd;                    // --cd PASTA: the folder's tree, as the browser shows it, instead
    bool pilha = false;                // --pilha: print the stack ARQUIVO belongs to instead
    std::string pasta_cd;              // --pasta-cd DIR: the stack's series is the one DIR's DICOMDIR lists
    std::optional<std::uint32_t> pilha_indice;  // --pilha-indice K: the stack's K-th file (0-based) in ARQUIVO's place
};

// The usage, as --help prints it and every refusal ends (no final line break).
const char* texto_uso();

// Throws std::invalid_argument with a Portuguese message on a bad command line.
opcoes interpretar_opcoes(int argc, char** argv);

} // namespace mirevo::render
