#!/usr/bin/env bash
# Builds the sanitized half of the tests and runs it: the test programs linked against the
# console's libraries compiled with AddressSanitizer and UndefinedBehaviorSanitizer (the same
# test objects as ./test.sh's, in the same build folder: build/sanitized/), every test under
# them (the X11 and input-method ones too). The first memory fault, leak or undefined
# behaviour stops the program that met it; every report is kept in build/sanitized/reports/
# and fails the run, even when a rerun of the program passes.
#
#   scripts/sanitize.sh                 build, then run every test (the scaling runs on two of
#                                       their screens, without the fit walk: below)
#   scripts/sanitize.sh -R '^platform$' build, then run the tests ctest selects
#   SANITIZE_JOBS=4 scripts/sanitize.sh  at most 4 compilers at a time (default: one a core)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=build/sanitized
. scripts/runtime-dir.sh
start=$(date +%s)
QUILLON_JOBS=${SANITIZE_JOBS:-$(nproc)} scripts/build.sh sanitized
built=$(date +%s)

reports="$root/$build/reports"
rm -rf "$reports"
mkdir -p "$reports"
# Reports go to files (one per process), so that none is lost in a test's output.
# Leaks that belong to the libraries under the console (fonts, ODBC, X, D-Bus) are named, with
# their reasons, in scripts/sanitize/lsan.supp; ours are reported.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=0:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize/lsan.supp:print_suppressions=0"

# The scaling runs cover five screens in the plain run. Their code is the same on each, only
# the sizes differ: here the scaling cases run on the plainest screen and the smallest
# (1024×768 at 100 %, 1366×768 at 200 %), and the fit walk of every window and panel the
# menu's windows open runs on none, as the crawl of the journeys opens every one of them
# under the sanitizers already. Arguments given replace this choice.
if [ $# -eq 0 ]; then
  set -- -E '^wm_(1366x768_125|1920x1080_150|2560x1440_200)$|^wm_[0-9]+x[0-9]+_[0-9]+_opened_[0-9]+$'
fi

cd "$build"
set +e
# As ./test.sh does: a program that failed runs once more; a sanitizer's report counts
# whatever the rerun says.
"$root/scripts/run-ctest.sh" "$@" >"$reports/ctest.log" 2>&1
status=$?
grep -E '^(Failed on the first run|INTERMITTENT|  tests that|    [A-Za-z0-9_]+: )' "$reports/ctest.log" || true
# How near their (three times longer) limits the programs and cases came.
sed -n '/^Time against the limits/,/^$/p' "$reports/ctest.log"
set -e
finished=$(date +%s)
grep -E '^[0-9]+% tests passed|^Total Test time|\*\*\*|Failed|Passed|Timeout' "$reports/ctest.log" | grep -v '^ *[0-9]*/[0-9]* Test' || true
echo "Built in $((built - start)) s, tests ran in $((finished - built)) s."

found=$(find "$reports" -name 'asan.*' -o -name 'ubsan.*' | sort)
# Now and then LeakSanitizer's own tracer crashes while it stops the threads at exit ("Tracer
# caught signal 11"): that says nothing of the program, whose run then fails and runs again.
# Such a file is named and not counted, unless it holds a report as well.
checker_failures=""
for f in $found; do
  if grep -q 'LeakSanitizer has encountered a fatal error' "$f" &&
     ! grep -qE 'ERROR: AddressSanitizer|ERROR: LeakSanitizer: detected|runtime error:|SUMMARY:' "$f"; then
    checker_failures="$checker_failures $f"
  fi
done
if [ -n "$checker_failures" ]; then
  echo
  echo "The leak checker itself failed (no report of the program; it ran again):"
  for f in $checker_failures; do
    echo "== $f"
    head -n 4 "$f"
  done
  found=$(for f in $found; do case " $checker_failures " in *" $f "*) ;; *) echo "$f" ;; esac; done)
fi
if [ -n "$found" ]; then
  echo
  echo "SANITIZER REPORTS ($(echo "$found" | wc -l)):"
  for f in $found; do
    echo "== $f"
    head -n 60 "$f"
  done
  exit 1
fi
[ "$status" -eq 0 ] || { echo "Tests failed: see $reports/ctest.log"; exit "$status"; }
echo "No sanitizer reports."
