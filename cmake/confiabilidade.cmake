# Builds for finding faults rather than for shipping, both off by default.
#
# MIREVO_SANITIZADORES: every target of ours with AddressSanitizer and
# UndefinedBehaviorSanitizer; any undefined behaviour stops the program.
# scripts/test runs the whole suite in such a build (build-asan/).
#
# MIREVO_FUZZ: the sanitizers plus libFuzzer instrumentation (clang only),
# and the fuzz targets of fuzz/ (build-fuzz/).
option(MIREVO_SANITIZADORES "Compila com AddressSanitizer e UndefinedBehaviorSanitizer" OFF)
option(MIREVO_FUZZ "Compila os alvos de fuzzing com libFuzzer (clang)" OFF)

if(MIREVO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MIREVO_FUZZ exige clang (CMAKE_CXX_COMPILER=clang++)")
  endif()
  set(MIREVO_SANITIZADORES ON CACHE BOOL "" FORCE)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(MIREVO_SANITIZADORES)
  set(mirevo_sanitizadores -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${mirevo_sanitizadores})
  add_link_options(${mirevo_sanitizadores})
  add_compile_definitions(MIREVO_SANITIZADORES)
  add_library(mirevo_opcoes_sanitizadores OBJECT ${CMAKE_CURRENT_LIST_DIR}/opcoes_sanitizadores.cpp)
  link_libraries(mirevo_opcoes_sanitizadores)
endif()

if(MIREVO_FUZZ)
  add_subdirectory(fuzz)
endif()
