#!/usr/bin/env bash
# Builds the console and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/packages.sh
scripts/build.sh
. scripts/runtime-dir.sh
cd build
export QT_QPA_PLATFORM=offscreen
exec ../scripts/run-ctest.sh
