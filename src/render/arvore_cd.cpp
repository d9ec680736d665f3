/*
 * Prints a folder as a tree, one JSON line per node. The exams come from listar_cd when it gives a
 * list, otherwise from a search of the folder, which is then sorted. Each exam is turned into its
 * levels, and comparing their keys with the previous exam's decides which nodes are new. This
 * works only while exams of the same branch stand next to each other in the list.
 */
#include "arvore_cd.h"

#include "cliente_leitor.h"
#include "json.h"
#include "lista_cd.h"
#include "listagem_pasta.h"
#include "ordem_exames.h"

#include <iostream>

namespace mirevo::render {

namespace {

const char* nome_nivel(tipo_no tipo)
{
    switch (tipo) {
    case tipo_no::paciente: return "paciente";
    case tipo_no::estudo: return "estudo";
    case tipo_no::serie: return "serie";
    case tipo_no::pasta: return "pasta";
    case tipo_no::registro: return "registro";
    }
    return "";
}

// What the browser's search finds in a folder without a usable DICOMDIR.
std::vector<exame_encontrado> buscar(const std::string& pasta)
{
    std::vector<exame_encontrado> exames;
    buscar_dicom(
        pasta,
        [&](std::string relativo) {
            exame_encontrado exame;
            exame.relativo = std::move(relativo);
            exames.push_back(std::move(exame));
        },
        [] { return false; });
    ordenar_exames(exames);
    return exames;
}

} // namespace

void imprimir_cd(const std::string& pasta)
{
    const cliente_leitor leitor(limites_carga);
    auto lista = listar_cd(pasta, leitor);
    if (lista && !lista->aviso.empty()) std::cerr << "Aviso: " << lista->aviso << '\n';
    // Only a missing list leads to the search. A list with no exams is taken as it is and prints
    // nothing.
    const std::vector<exame_encontrado> exames = lista ? std::move(lista->exames) : buscar(pasta);

    // The files come in the tree's order: a node is printed when the path
    // of keys to it first differs from the previous file's.
    std::vector<std::string> caminho_anterior;
    for (const exame_encontrado& exame : exames) {
        const std::vector<nivel_exame> niveis = niveis_de(exame);
        std::vector<std::string> caminho;
        bool novo = false;
        for (std::size_t k = 0; k < niveis.size(); ++k) {
            const nivel_exame& n = niveis[k];
            // The key is stored before the node can be skipped, so the path kept for the next exam
            // is complete.
            caminho.push_back(n.chave);
            // Once one level differs, all below it are new even if their keys match: after A, 1
            // the path B, 1 prints both B and 1.
            novo = novo || k >= caminho_anterior.size() || caminho_anterior[k] != n.chave;
            if (!novo) continue;
            std::string linha = "{\"nivel\":\"" + std::string(nome_nivel(n.tipo)) + "\",\"texto\":" + json_texto(n.texto);
            if (n.tipo == tipo_no::registro)
                linha += ",\"tipo\":" + json_texto(n.especie) + ",\"arquivo\":" + json_texto(exame.relativo)
                         + ",\"ausente\":" + (exame.ausente ? "true" : "false");
            std::cout << linha << "}\n";
        }
        caminho_anterior = std::move(caminho);
    }
}

} // namespace mirevo::render
