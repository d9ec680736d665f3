#!/usr/bin/env bash
# Fails when a program under the given folders would look for its shared
# libraries anywhere but an absolute folder: an empty entry of its RUNPATH or
# RPATH means the current folder, and a relative one a folder under it, so a
# library planted where the program is started from would run inside it
# before main (in the reader, before its lock). Every library of ours is a
# system one: no entry at all is what a build gives.
set -euo pipefail
[ $# -gt 0 ] || { echo "uso: verificar_runpath.sh PASTA..." >&2; exit 2; }

programas=0
falhas=0
while IFS= read -r -d '' arquivo; do
  readelf -h "$arquivo" >/dev/null 2>&1 || continue
  programas=$((programas + 1))
  while IFS= read -r caminhos; do
    resto="$caminhos:"
    while [ -n "$resto" ]; do
      entrada=${resto%%:*}
      resto=${resto#*:}
      if [[ $entrada != /* ]]; then
        echo "FALHA: $arquivo procura bibliotecas em '$entrada' (caminhos: [$caminhos])" >&2
        falhas=$((falhas + 1))
        break
      fi
    done
  done < <(readelf -d -W "$arquivo" | grep -E '\((RPATH|RUNPATH)\)' | sed 's/.*: \[\(.*\)\]$/\1/')
done < <(find "$@" -type f -perm -u+x -print0)

[ "$programas" -gt 0 ] || { echo "FALHA: nenhum programa em $*" >&2; exit 1; }
[ "$falhas" -eq 0 ] || exit 1
echo "$programas programas sem caminho de bibliotecas vazio ou relativo"
