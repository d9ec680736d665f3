/*
 * Reads the whole series, finds which of its stacks holds the file asked for, and either prints
 * that stack as one JSON line or resolves an index in it to a path. Both entry points take the
 * same two steps, ler_serie and then lugar_do_arquivo, so a position in the printed list is the
 * index the other one accepts.
 */
#include "pilha.h"

#include "caminho.h"
#include "json.h"
#include "serie_do_arquivo.h"

#include <charconv>
#include <iostream>
#include <stdexcept>

namespace mirevo::render {

namespace {

const char* nome_regra(regra_pilha r)
{
    switch (r) {
    case regra_pilha::posicao: return "posicao";
    case regra_pilha::numero: return "numero";
    case regra_pilha::nome: return "nome";
    }
    return "";
}

// The shortest text that reads back as the same double; a slice at 0 mm
// reached through a negative coordinate prints as 0, not -0.
std::string decimal(double v)
{
    char texto[32];
    // to_chars writes no terminating null, so the string is built from the end pointer it returns.
    // The shortest form of a double takes at most 24 characters, which fits the 32.
    const auto fim = std::to_chars(texto, texto + sizeof texto, v + 0.0).ptr;
    return std::string(texto, fim);
}

} // namespace

void imprimir_pilha(const opcoes& op)
{
    const serie_lida serie = ler_serie(op.arquivo, op.pasta_cd);
    const lugar_na_serie lugar = lugar_do_arquivo(serie);
    const pilha& p = serie.pilhas[lugar.pilha];
    std::string linha = "{\"arquivos\":[";
    for (std::size_t k = 0; k < p.arquivos.size(); ++k) {
        if (k) linha += ',';
        // The stack holds indices into serie.imagens, not names.
        linha += json_texto(serie.imagens[p.arquivos[k]].nome);
    }
    linha += "],\"indice\":" + std::to_string(lugar.indice) + ",\"regra\":\"" + nome_regra(p.regra) + "\",\"posicoes\":[";
    for (std::size_t k = 0; k < p.posicoes.size(); ++k) {
        if (k) linha += ',';
        // An image with no position prints as a bare null, so the later entries keep their places
        // in the array.
        linha += p.posicoes[k] ? decimal(*p.posicoes[k]) : "null";
    }
    std::cout << linha << "]}\n";
}

std::string arquivo_da_pilha(const opcoes& op)
{
    const serie_lida serie = ler_serie(op.arquivo, op.pasta_cd);
    const pilha& p = serie.pilhas[lugar_do_arquivo(serie).pilha];
    // The index counts from 0: of 3 images, 2 is the last accepted and 3 throws. The option is
    // dereferenced unchecked, so the caller must have made sure it was given.
    if (*op.pilha_indice >= p.arquivos.size())
        throw std::runtime_error("a pilha tem " + std::to_string(p.arquivos.size()) + " imagens (de 0 a "
                                 + std::to_string(p.arquivos.size() - 1) + ")");
    return juntar_caminho(serie.pasta, serie.imagens[p.arquivos[*op.pilha_indice]].nome);
}

} // namespace mirevo::render
