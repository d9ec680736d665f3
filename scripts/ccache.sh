# Sourced by the scripts that configure a build tree: sets lancador to the
# CMake arguments that compile through ccache, when it is installed.
#
# Paths under the clone are hashed relative to it, and the folder a compiler
# ran in is left out, so that another clone of the same commit (CI's clean
# clone, a second worktree) finds every object already compiled. Debug
# information names the source folder; the prefix map writes it as ".", the
# same in every clone. The variables live in the launcher rather than in the
# environment so that a bare `ninja -C build` hashes the same way.
lancador=()
if command -v ccache >/dev/null; then
  lancador=(
    "-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$raiz;CCACHE_NOHASHDIR=true;ccache"
    "-DCMAKE_CXX_FLAGS_INIT=-fdebug-prefix-map=$raiz=."
  )
fi
