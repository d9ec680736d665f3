/*
 * Sorts the arguments into options and paths in one pass and returns what the program should do. A
 * help, version or unknown option returns at once, so the first of them decides and later
 * arguments are not looked at. Paths are counted only after the pass, so --help still wins when it
 * follows two of them.
 */
#include "argumentos.h"

namespace mirevo::visualizador {

namespace {

constexpr const char* uso =
    "Uso: mirevo [ARQUIVO | PASTA]\n"
    "Abre o visualizador de imagens DICOM; com ARQUIVO, carrega esse exame;\n"
    "com uma PASTA ou o DICOMDIR de um CD, mostra os exames dela para escolher.\n"
    "\n"
    "  --help     mostra esta ajuda e sai\n"
    "  --version  mostra a versão e sai\n";

// Leaves abrir_janela false, which tells the caller to print and end.
decisao_linha_comando encerrar(std::string saida, std::string erro, int codigo)
{
    decisao_linha_comando d;
    d.saida = std::move(saida);
    d.erro = std::move(erro);
    d.codigo = codigo;
    return d;
}

decisao_linha_comando erro_de_uso(const std::string& motivo)
{
    // Code 2 sets a usage error apart from the 0 of --help and --version.
    return encerrar({}, "mirevo: " + motivo + "\n" + uso, 2);
}

} // namespace

decisao_linha_comando interpretar_linha_comando(const std::vector<std::string>& argumentos)
{
    std::vector<std::string> arquivos;
    bool opcoes = true;
    for (const std::string& a : argumentos) {
        if (opcoes && a == "--") {
            opcoes = false;
        } else if (opcoes && a == "--help") {
            return encerrar(uso, {}, 0);
        } else if (opcoes && a == "--version") {
            return encerrar("Mirevo 1.00\n", {}, 0);
        } else if (opcoes && a.size() > 1 && a[0] == '-') {
            return erro_de_uso("opção desconhecida: " + a);
        } else {
            // A lone "-" is taken as a path, and so is a second "--", because the first one has
            // already ended the options.
            arquivos.push_back(a);
        }
    }
    if (arquivos.size() > 1)
        return erro_de_uso("apenas um arquivo por vez");
    decisao_linha_comando d;
    d.abrir_janela = true;
    if (!arquivos.empty())
        d.arquivo = std::move(arquivos.front());
    return d;
}

} // namespace mirevo::visualizador
