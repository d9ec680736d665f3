# How a GoogleTest program becomes ctest entries.
#
# A program runs whole, split into MIREVO_FATIAS processes by GoogleTest's
# own sharding so that both cores stay busy, rather than a process per case:
# starting one of ours (Qt, DCMTK, GDCM) costs far more than most cases, the
# more so under the sanitizers, and the suite has well over a thousand cases.
# GoogleTest's output names the cases that failed, and a leak still fails
# the process it happened in. MIREVO_TESTES_POR_PROGRAMA=OFF gives an entry
# per case (gtest_discover_tests), for `ctest -R` on one case.
option(MIREVO_TESTES_POR_PROGRAMA "Um processo por fatia de programa de teste, não por caso" ON)
set(MIREVO_FATIAS 2 CACHE STRING "Processos por programa de teste com MIREVO_TESTES_POR_PROGRAMA")
# Ceiling of one such process; the slowest took a few minutes under the
# sanitizers while other builds shared the 2 cores.
set(MIREVO_TEMPO_POR_PROGRAMA 1500 CACHE STRING "Tempo máximo (s) de uma fatia com MIREVO_TESTES_POR_PROGRAMA")

# Takes gtest_discover_tests's arguments. A TIMEOUT among the PROPERTIES is
# meant for one case and gives way to MIREVO_TEMPO_POR_PROGRAMA when a whole
# program runs; every other property (locks, environment) is kept.
# Register every GoogleTest program through it, not gtest_discover_tests.
function(mirevo_testes_gtest alvo)
  if(NOT MIREVO_TESTES_POR_PROGRAMA)
    gtest_discover_tests(${ARGV})
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DISCOVERY_TIMEOUT" "PROPERTIES")
  foreach(fatia RANGE 1 ${MIREVO_FATIAS})
    math(EXPR indice "${fatia} - 1")
    set(nome ${alvo}/${fatia}de${MIREVO_FATIAS})
    add_test(NAME ${nome} COMMAND ${alvo})
    if(arg_PROPERTIES)
      set_tests_properties(${nome} PROPERTIES ${arg_PROPERTIES})
    endif()
    set_tests_properties(${nome} PROPERTIES TIMEOUT ${MIREVO_TEMPO_POR_PROGRAMA})
    # GTEST_BRIEF: only the failures, or the log of a failed run would bury
    # them under hundreds of passes.
    set_property(TEST ${nome} APPEND PROPERTY ENVIRONMENT
      GTEST_TOTAL_SHARDS=${MIREVO_FATIAS} GTEST_SHARD_INDEX=${indice} GTEST_BRIEF=1)
  endforeach()
endfunction()
