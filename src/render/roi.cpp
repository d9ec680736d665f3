/*
 * Reads one frame through the reader client, measures the requested region on it and prints the
 * result. The line is written last, so a failed read or an empty region throws before anything is
 * printed.
 */
#include "roi.h"

#include "cliente_leitor.h"
#include "roi_estatisticas.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace mirevo::render {

namespace {

// JSON has no NaN: a region of NaN samples has no mean to give.
std::string json_numero(double v)
{
    // Infinities become null as well, since JSON cannot write them either.
    if (!std::isfinite(v)) return "null";
    char texto[64];
    // 17 significant digits are enough for any double to read back exactly.
    std::snprintf(texto, sizeof texto, "%.17g", v);
    return texto;
}

} // namespace

void imprimir_roi(const opcoes& op)
{
    const mirevo::cliente_leitor cliente(mirevo::limites_carga);
    // The option counts frames from 1 and the reader from 0: 5 reads frame 4, while 0 and 1 both
    // read frame 0.
    const auto lido = cliente.ler(op.arquivo, op.quadro == 0 ? 0 : op.quadro - 1);
    const auto e = mirevo::medir_roi(lido.pixels, lido.ds, *op.roi);
    if (!e) throw std::runtime_error("a região não contém nenhum pixel da imagem");
    std::printf("{\"media\":%s,\"desvio\":%s,\"minimo\":%s,\"maximo\":%s,\"pixels\":%llu,\"area\":%s,"
                "\"unidade\":\"%s\"}\n",
                json_numero(e->media).c_str(), json_numero(e->desvio).c_str(), json_numero(e->minimo).c_str(),
                json_numero(e->maximo).c_str(), static_cast<unsigned long long>(e->pixels),
                json_numero(e->area).c_str(), e->unidade == mirevo::unidade_medida::mm ? "mm2" : "px2");
}

} // namespace mirevo::render
