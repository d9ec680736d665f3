#pragma once
// The reader's side of one read, shared by mirevo_leitor and the test
// readers that must behave exactly like it: take the request from the
// viewer, and answer with an exam or an error text.
//
// A reader started by the viewer has no arguments. Its fd 0 carries the
// request, fd 1 the answer, and fd 3, when present, is the memfd where the
// samples go.

#include "protocolo_leitor.h"

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mirevo {

struct saida_leitor {
    int resposta = 1;
    int pixels = -1;  // the viewer's memfd, or -1: samples inline on `resposta`
};

// Where a reader started by the viewer answers: fd 1, and fd 3 if the
// viewer passed a memfd there. Call it before the lock (it inspects fd 3).
saida_leitor saida_herdada();

// Blocks until the viewer's request has arrived whole on `fd`. Throws
// erro_pedido for a malformed or missing request.
pedido_leitura receber_pedido(int fd = 0);

// What a reader answers: an exam, the records of a DICOMDIR, or a file's
// data elements alone.
using resposta_pedido = std::variant<exame_lido, dicomdir_lido, conjunto_exame>;

// Answers with what `ler` returns, or with the text of what it throws: an
// erro_leitura's own text, the damaged-file sentence for anything else.
// False if the answer was an error. Throws only if the answer cannot be
// written.
bool responder(const saida_leitor& saida, const std::function<resposta_pedido()>& ler);

} // namespace mirevo
