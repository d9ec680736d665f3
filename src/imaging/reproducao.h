#pragma once
// Cine loops: the rate a file asks for, and the clock that says which frame
// is due when.

#include "exame.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace mirevo {

// Frames per second: from Frame Time (0018,1063, milliseconds per frame),
// else Cine Rate (0018,0040), else Recommended Display Frame Rate
// (0008,2144), else `padrao`: 15 for a cine loop, 10 for a stack of
// files. A value that is missing, not a number, or gives a rate outside
// 0.01 to 1000 frames per second gives way to the next.
inline constexpr double taxa_padrao_quadros = 15;
inline constexpr double taxa_padrao_pilha = 10;
double quadros_por_segundo(const conjunto_exame& ds, double padrao = taxa_padrao_quadros);

// Frames one read brings during playback: enough that a reader's start is
// paid for once per batch, few enough that the first of them, which comes
// with the last, is not held up for long; never more than 64 MiB.
std::uint32_t quadros_por_leitura(std::uint64_t bytes_quadro);

// One play of a loop, from the frame on show when it starts: the frames come
// due one interval apart, round and round. A frame that is not ready when it
// is due is skipped, never waited for, so the loop never falls behind the
// clock and never piles up work.
class reproducao {
public:
    using relogio = std::chrono::steady_clock;
    using pronto_t = std::function<bool(std::uint32_t quadro)>;

    // `primeiro` is on show at `inicio` and counts as shown.
    reproducao(std::uint32_t quadros, double quadros_por_segundo, std::uint32_t primeiro,
               relogio::time_point inicio);

    std::chrono::nanoseconds intervalo() const;
    std::uint32_t quadro_em(relogio::time_point t) const;

    // A tick at `agora`: the frame due now when it is ready and was not
    // already shown at an earlier tick. Every frame that came due since the
    // last tick and is not returned counts as skipped.
    std::optional<std::uint32_t> avancar(relogio::time_point agora, const pronto_t& pronto);

    // What to read next while no read runs: the first frame that is not
    // ready, from the one due when a read started now would end. None when
    // every frame is ready.
    std::optional<std::uint32_t> a_ler(relogio::time_point agora, const pronto_t& pronto) const;
    // How many frames from `primeiro` (not ready) on, up to the last frame,
    // are not ready either, at most `maximo`: what one read should bring.
    std::uint32_t lote_a_ler(std::uint32_t primeiro, const pronto_t& pronto, std::uint32_t maximo) const;
    // A read took `duracao`: the estimate a_ler looks ahead by follows it.
    void registrar_leitura(std::chrono::nanoseconds duracao);

    // What the one read under way at a time should bring next, batches of
    // at most `por_leitura`: a_ler's frame and lote_a_ler's count.
    struct leitura {
        std::uint32_t primeiro;
        std::uint32_t quantos;
    };
    std::optional<leitura> proxima_leitura(relogio::time_point agora, const pronto_t& pronto,
                                           std::uint32_t por_leitura) const;

    // Playing from its start until parar(); the counts stay readable after.
    bool em_curso() const { return em_curso_; }
    void parar() { em_curso_ = false; }

    std::uint64_t exibidos() const { return exibidos_; }
    std::uint64_t pulados() const { return pulados_; }

private:
    // Intervals since the start, whole.
    std::uint64_t posicao(relogio::time_point t) const;

    std::uint32_t quadros_;
    double quadros_por_segundo_;
    std::uint32_t primeiro_;
    relogio::time_point inicio_;
    std::uint64_t ultima_posicao_ = 0;
    std::chrono::nanoseconds estimativa_leitura_;
    std::uint64_t exibidos_ = 1;
    std::uint64_t pulados_ = 0;
    bool em_curso_ = true;
};

} // namespace mirevo
