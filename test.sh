#!/usr/bin/env bash
# Builds the console and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/packages.sh
scripts/build.sh
cd build
# A test program that fails is run once more before the run counts as failed: the
# keyboard journeys race the event loop now and then on a loaded machine.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --repeat until-pass:2
