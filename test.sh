#!/usr/bin/env bash
# Builds the console and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/packages.sh
scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
