#!/usr/bin/env bash
# Validates the desktop metadata, builds the .deb from the build tree and
# checks what it installs and what it pulls in.
set -euo pipefail
fonte=$1
build=$2

falhar() { echo "FALHA: $*" >&2; exit 1; }

desktop-file-validate "$fonte/dist/br.mirevo.Mirevo.desktop" || falhar "entrada .desktop inválida"
grep -qx 'MimeType=application/dicom;inode/directory;' "$fonte/dist/br.mirevo.Mirevo.desktop" || falhar "MimeType ausente"
grep -qx 'Categories=Graphics;MedicalSoftware;' "$fonte/dist/br.mirevo.Mirevo.desktop" || falhar "Categories"
# A file manager passes the file it opens through %f.
grep -qx 'Exec=mirevo %f' "$fonte/dist/br.mirevo.Mirevo.desktop" || falhar "Exec sem %f"
# Docks group the window under the entry by this class (the application name).
grep -qx 'StartupWMClass=Mirevo' "$fonte/dist/br.mirevo.Mirevo.desktop" || falhar "StartupWMClass"
appstreamcli validate --no-net "$fonte/dist/br.mirevo.Mirevo.metainfo.xml" || falhar "metainfo inválido"

saida=$(mktemp -d)
trap 'rm -rf "$saida"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$saida" >"$saida/cpack.log" 2>&1 \
  || { cat "$saida/cpack.log"; falhar "cpack não gerou o pacote"; }
deb=$(ls "$saida"/mirevo_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || falhar "nenhum mirevo_*.deb gerado"

conteudo=$(dpkg-deb -c "$deb" | awk '{print $6}')
for esperado in \
  ./usr/bin/mirevo \
  ./usr/libexec/mirevo/mirevo_leitor \
  ./usr/share/applications/br.mirevo.Mirevo.desktop \
  ./usr/share/icons/hicolor/scalable/apps/br.mirevo.Mirevo.svg \
  ./usr/share/metainfo/br.mirevo.Mirevo.metainfo.xml; do
  grep -qx -- "$esperado" <<<"$conteudo" || falhar "o pacote não contém $esperado"
done
if grep -E 'mirevo_render|testes_|leitor_simulado|mirevo_gerar_fixture|mirevo_bench' <<<"$conteudo"; then
  falhar "o pacote leva ferramentas de desenvolvimento"
fi

# The install rewrites the build tree's RUNPATH: what it leaves must not
# point at the current folder either.
dpkg-deb -x "$deb" "$saida/raiz"
"$fonte/tests/hostis/verificar_runpath.sh" "$saida/raiz/usr" || falhar "programa instalado com RUNPATH inseguro"

depende=$(dpkg-deb -f "$deb" Depends)
for d in libdcmtk libopenjp2 libqt6widgets6 qt6-translations-l10n fonts-noto-color-emoji; do
  grep -q "$d" <<<"$depende" || falhar "Depends sem $d: $depende"
done
# The reader decodes with DCMTK and OpenJPEG alone.
if grep -q gdcm <<<"$depende"; then falhar "Depends ainda leva o GDCM: $depende"; fi
echo "pacote ok: $(basename "$deb")"
