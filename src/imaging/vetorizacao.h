#pragma once
// Hot loops are compiled for several x86-64 vector widths and the best one
// the processor has is picked at load time; elsewhere this expands to nothing.
// Only integer arithmetic goes through these clones, so results never depend
// on the choice.

// Defining MIREVO_VETORIZADO empty on the command line builds one plain
// version, to check a single instruction set on its own.

#ifndef MIREVO_VETORIZADO
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define MIREVO_VETORIZADO __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define MIREVO_VETORIZADO
#endif
#endif
