#!/usr/bin/env bash
# Builds the console and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/packages.sh
scripts/build.sh
cd build
export QT_QPA_PLATFORM=offscreen
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# A test program that fails is run once more before the run counts as failed: the
# keyboard journeys race the event loop now and then on a loaded machine. What failed
# before it passed is named, so an intermittent fault of the console is seen.
set +e
ctest --output-on-failure -j"${QUILLON_JOBS:-$(nproc)}" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] && exit 0
programs=$(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log 2>/dev/null | tr '\n' ' ' || true)
cases=$(sed -n 's/^\[  FAILED  \] \([^ ,]*\).*/\1/p' "$log" | grep '\.' | sort -u | tr '\n' ' ' || true)
echo
echo "Failed on the first run, run once more: ${programs:-?}"
echo "  tests that failed: ${cases:-(none named: the program crashed or timed out)}"
echo
set +e
ctest --output-on-failure --rerun-failed
status=$?
set -e
if [ "$status" -eq 0 ]; then
  echo
  echo "INTERMITTENT: passed only on the second run: ${programs}"
  echo "  tests that failed before they passed: ${cases:-(none named)}"
fi
exit "$status"
