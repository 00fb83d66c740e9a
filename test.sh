#!/usr/bin/env bash
# Builds the console and runs every test headless.
#   ./test.sh           build, then run every test
#   ./test.sh --built   run every test of the build as it is (.ci/run builds before)
set -euo pipefail
cd "$(dirname "$0")"
scripts/packages.sh
if [ "${1-}" != "--built" ]; then
  scripts/build.sh
fi
. scripts/runtime-dir.sh
cd build
export QT_QPA_PLATFORM=offscreen
exec ../scripts/run-ctest.sh
