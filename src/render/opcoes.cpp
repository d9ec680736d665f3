/*
 * Turns the command line into an opcoes value, or refuses it with a message followed by the usage.
 * One pass over the arguments converts the values and checks their ranges; rules that join several
 * options wait until the pass ends, since options may come in any order. The small parsers accept
 * a number only when its whole text is used, and they fail through recusar, which throws. The turn
 * and the mirror are gathered during the pass and applied last.
 */
#include "opcoes.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace mirevo::render {

namespace {

// The limits of zoom and sharpness are tested against faixa_zoom and faixa_nitidez but written out
// here and in the refusals, so a change to those ranges must be carried into the texts by hand.
const char* const uso =
    "Uso: mirevo_render ARQUIVO [OPÇÕES]\n"
    "     mirevo_render ARQUIVO --pilha [--pasta-cd PASTA]\n"
    "     mirevo_render --cd PASTA\n"
    "Lê ARQUIVO pelo leitor isolado e o desenha como o visualizador, sem janela.\n"
    "\n"
    "  --tela LxA               tamanho da tela (padrão 1000x800)\n"
    "  --zoom Z                 zoom de 1 a 8 (padrão 1)\n"
    "  --brilho B               brilho (padrão 0)\n"
    "  --contraste C            contraste (padrão 1)\n"
    "  --nitidez N              nitidez de 0 a 5 (padrão 0)\n"
    "  --janela J               arquivo, arquivo2... (as janelas do arquivo), arquivo_lut, C,L (centro e largura)\n"
    "                           ou cerebro, partes_moles, pulmao, osso, mediastino\n"
    "  --quadro Q               lê só o quadro Q de um arquivo com vários quadros (o primeiro é 1)\n"
    "  --girar G                gira a imagem G graus no sentido horário: 90, 180 ou 270\n"
    "  --espelhar E             espelha a imagem já girada: h (esquerda-direita) ou v (cima-baixo)\n"
    "  --inverter               inverte os tons de cinza\n"
    "  --recorte X,Y,L,A        grava só este retângulo da imagem desenhada\n"
    "  --saida IMAGEM.png       grava a imagem desenhada\n"
    "  --repetir K              repete K vezes e mede a mediana dos tempos\n"
    "  --resumo                 imprime o texto do painel DADOS DO EXAME\n"
    "  --preview MINIATURA.png  grava a miniatura do navegador e imprime as linhas do paciente\n"
    "  --reproduzir S           reproduz os quadros por S segundos e conta os exibidos e os pulados\n"
    "  --roi FORMA:X,Y,L,A      imprime as estatísticas da região (elipse ou retangulo, em pixels da imagem)\n"
    "  --cd PASTA               imprime a árvore da pasta (um CD ou não) como o navegador a mostra,\n"
    "                           um nó JSON por linha\n"
    "  --pilha                  imprime a pilha de imagens da série de ARQUIVO, em ordem, numa linha JSON\n"
    "  --pasta-cd PASTA         a série é a que o DICOMDIR de PASTA lista; caminhos relativos a PASTA\n"
    "  --pilha-indice K         desenha (ou resume) a K-ésima imagem da pilha de ARQUIVO (a primeira é 0)\n"
    "  --help                   mostra esta ajuda e sai";

// Being noreturn, it lets callers use the checked value right after the test, with no return of
// their own.
[[noreturn]] void recusar(const std::string& motivo)
{
    throw std::invalid_argument(motivo + "\n" + uso);
}

// from_chars stops at the first character it cannot use, so comparing its end with the text's end
// refuses "12x". An empty text, a leading blank or plus sign, and a value too large for T are
// refused as well.
template <typename T>
T numero(std::string_view texto, std::string_view opcao)
{
    T v{};
    auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), v);
    if (erro != std::errc() || fim != texto.data() + texto.size())
        recusar("valor inválido para " + std::string(opcao) + ": " + std::string(texto));
    // from_chars reads "inf" and "nan" as numbers. A nan would also slip through range tests of
    // the form v < min || v > max, because both comparisons are false.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(v)) recusar("valor inválido para " + std::string(opcao));
    return v;
}

// Splits the text at the separator and converts each piece: "1000x800" with 'x' gives 1000 and
// 800. An empty piece, as in "1000x", is refused by numero. Callers can index the result up to
// quantos without checking its size.
std::vector<int> inteiros(std::string_view texto, char separador, std::size_t quantos, std::string_view opcao)
{
    std::vector<int> v;
    while (true) {
        const auto p = texto.find(separador);
        v.push_back(numero<int>(texto.substr(0, p), opcao));
        // With no separator left, substr(0, npos) has just taken the rest of the text, so the last
        // piece is already stored.
        if (p == std::string_view::npos) break;
        texto.remove_prefix(p + 1);
    }
    if (v.size() != quantos) recusar("formato inválido para " + std::string(opcao));
    return v;
}

// elipse:X,Y,L,A or retangulo:X,Y,L,A, in image pixels.
mirevo::regiao_interesse regiao(std::string_view texto, std::string_view opcao)
{
    const auto dois_pontos = texto.find(':');
    const std::string_view forma = texto.substr(0, dois_pontos);
    // The test for a missing colon must come before the loop below, where npos + 1 would wrap to 0
    // and read the numbers from the start of the text.
    if (dois_pontos == std::string_view::npos || (forma != "elipse" && forma != "retangulo"))
        recusar("formato inválido para " + std::string(opcao) + ": use elipse:X,Y,L,A ou retangulo:X,Y,L,A");
    std::vector<double> v;
    for (std::string_view resto = texto.substr(dois_pontos + 1);;) {
        const auto p = resto.find(',');
        v.push_back(numero<double>(resto.substr(0, p), opcao));
        if (p == std::string_view::npos) break;
        resto.remove_prefix(p + 1);
    }
    if (v.size() != 4) recusar("formato inválido para " + std::string(opcao));
    // Only the size is limited here; X and Y may be negative.
    if (v[2] <= 0 || v[3] <= 0) recusar("a região precisa de largura e altura maiores que 0");
    return {forma == "elipse" ? mirevo::forma_roi::elipse : mirevo::forma_roi::retangulo, v[0], v[1], v[2], v[3]};
}

} // namespace

const char* texto_uso()
{
    return uso;
}

opcoes interpretar_opcoes(int argc, char** argv)
{
    opcoes op;
    // An empty argument counts as the file too, so testing op.arquivo for emptiness could not
    // replace this flag.
    bool tem_arquivo = false;
    // 0 means no turn was asked for, and an empty espelho means no mirror.
    int graus = 0;
    std::string_view espelho;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // A lone "--" or a word with a single dash is taken as the file name.
        const bool e_opcao = a.size() > 2 && a.substr(0, 2) == "--";
        if (!e_opcao) {
            if (tem_arquivo) recusar("mais de um arquivo");
            op.arquivo = a;
            tem_arquivo = true;
            continue;
        }
        if (a == "--resumo") {
            op.resumo = true;
            continue;
        }
        if (a == "--pilha") {
            op.pilha = true;
            continue;
        }
        if (a == "--inverter") {
            op.ajustes.invertida = true;
            continue;
        }
        // Returns at once: later arguments are not read and a missing file is no error, but a bad
        // argument before --help is still refused.
        if (a == "--help") {
            op.ajuda = true;
            return op;
        }
        if (i + 1 >= argc) recusar("falta o valor de " + std::string(a));
        // The value is taken whatever it starts with, so "--brilho -0.5" works. Advancing i keeps
        // the loop from reading it again as a file name.
        const std::string_view v = argv[++i];
        if (a == "--tela") {
            const auto t = inteiros(v, 'x', 2, a);
            if (t[0] <= 0 || t[1] <= 0) recusar("tela inválida");
            op.tela_largura = t[0];
            op.tela_altura = t[1];
        } else if (a == "--zoom") {
            op.zoom = numero<double>(v, a);
            if (op.zoom < mirevo::faixa_zoom.minimo || op.zoom > mirevo::faixa_zoom.maximo)
                recusar("o zoom vai de 1 a 8");
        } else if (a == "--brilho") op.ajustes.brilho = numero<double>(v, a);
        else if (a == "--contraste") op.ajustes.contraste = numero<double>(v, a);
        else if (a == "--nitidez") {
            op.ajustes.nitidez = numero<double>(v, a);
            if (op.ajustes.nitidez < mirevo::faixa_nitidez.minimo || op.ajustes.nitidez > mirevo::faixa_nitidez.maximo)
                recusar("a nitidez vai de 0 a 5");
        } else if (a == "--recorte") {
            const auto r = inteiros(v, ',', 4, a);
            // Only the rectangle itself is tested, since the size of the picture is not known yet.
            if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0) recusar("recorte inválido");
            op.recorte = retangulo{r[0], r[1], r[2], r[3]};
        } else if (a == "--janela") {
            // The comma tells the two forms apart: "40,400" becomes the pair 40 and 400, while
            // "pulmao" is kept as a name and not checked here. A second comma is refused, because
            // numero then gets "400,1" or the like.
            const auto virgula = v.find(',');
            if (virgula == std::string_view::npos) op.janela = v;
            else op.janela_centro_largura = {numero<double>(v.substr(0, virgula), a), numero<double>(v.substr(virgula + 1), a)};
        }
        else if (a == "--girar") {
            graus = numero<int>(v, a);
            if (graus != 90 && graus != 180 && graus != 270) recusar("--girar aceita 90, 180 ou 270");
        } else if (a == "--espelhar") {
            if (v != "h" && v != "v") recusar("--espelhar aceita h ou v");
            espelho = v;
        }
        else if (a == "--saida") op.saida = v;
        else if (a == "--cd") op.cd = v;
        else if (a == "--pasta-cd") op.pasta_cd = v;
        else if (a == "--pilha-indice") op.pilha_indice = numero<std::uint32_t>(v, a);
        else if (a == "--repetir") {
            op.repetir = numero<int>(v, a);
            if (op.repetir < 1) recusar("--repetir precisa ser ao menos 1");
        } else if (a == "--preview") op.preview = v;
        else if (a == "--quadro") {
            op.quadro = numero<std::uint32_t>(v, a);
            // 0 in op.quadro stands for no frame chosen, so it cannot be accepted as a value.
            if (op.quadro < 1) recusar("o primeiro quadro é o 1");
        } else if (a == "--roi") {
            op.roi = regiao(v, a);
        } else if (a == "--reproduzir") {
            op.reproduzir = numero<double>(v, a);
            // 0 is refused because the field holds it when the option is absent.
            if (op.reproduzir <= 0 || op.reproduzir > 3600) recusar("--reproduzir vai de 0 a 3600 segundos");
        }
        else recusar("opção desconhecida: " + std::string(a));
    }
    // Leaves before the checks on the file and the stack, which do not apply to a folder, and
    // before the turn and mirror are applied.
    if (!op.cd.empty()) {
        if (tem_arquivo) recusar("--cd lê uma pasta, não um arquivo");
        return op;
    }
    if (!tem_arquivo) recusar("falta o arquivo");
    if (op.pilha && op.pilha_indice) recusar("--pilha e --pilha-indice não vão juntas");
    if (!op.pasta_cd.empty() && !op.pilha && !op.pilha_indice) recusar("--pasta-cd acompanha --pilha ou --pilha-indice");
    // The turn first, whatever the order on the command line, as the usage says.
    auto& t = op.ajustes.transformacao;
    // The division gives quarter turns: 270 becomes 3, and 0 leaves the picture unturned. The
    // order matters, since for 90 or 270 degrees mirroring sideways before the turn equals
    // mirroring top to bottom after it.
    t = t.girada(graus / 90);
    if (espelho == "h") t = t.espelhada_h();
    if (espelho == "v") t = t.espelhada_v();
    return op;
}

} // namespace mirevo::render
