#!/usr/bin/env bash
# Configures build/ the first time and builds into it: the targets named (for instance
# Quillon, the program alone), or everything. Later runs leave configuring to the build
# itself (CMake re-runs when a CMakeLists.txt or the set of sources changes), and a run
# with nothing to do prints nothing. QUILLON_JOBS bounds the compilers (default: one a core).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ccache.sh
if [ ! -f build/build.ninja ] || [ ! -f build/CMakeCache.txt ]; then
  echo "Configuring build/ (the first build takes minutes: about 2 on eight idle cores, 15 on two busy ones) ..."
  # Line tables are the debug information a backtrace and a profile read: the full
  # information took close to half of each source's compile. (A build to step through with
  # its variables: cmake -DCMAKE_BUILD_TYPE=Debug in a folder of its own.)
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    "${launcher[@]}" >/dev/null
fi
set +e
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"${QUILLON_JOBS:-$(nproc)}" "${targets[@]}" 2>&1 |
  grep -v -e '^\[[0-9]*/[0-9]*\] Re-checking globbed directories' -e '^ninja: no work to do'
status=${PIPESTATUS[0]}
set -e
exit "$status"
