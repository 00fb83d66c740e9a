# Sourced by the build scripts: compiles through ccache where it is installed, so that a build
# in another checkout or build folder (the sanitized one, a fresh clone) reuses what an earlier
# build compiled. Paths are taken relative to the checkout, so a clone elsewhere hits too.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
fi
