#!/usr/bin/env bash
# Runs the tests of the build folder it is started in (arguments go to ctest). A program that
# fails runs once more before the run counts as failed: the keyboard journeys race the event
# loop now and then on a loaded machine. Only the programs that failed run again, side by
# side, without the programs their fixtures pull in; the grammar check of the statements the
# programs captured runs after them, on what the first run captured and the rerun rewrote,
# whether the rerun passed or not (ctest leaves it out of a run where a program it waits for
# failed).
# What failed or hung before it passed is named (INTERMITTENT), so an intermittent fault of
# the console is seen. After the first run, the slowest programs and cases are listed with
# their share of their time limits (a report: a busy machine is slower, and that fails nothing).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# Half as many programs again as there are cores: a test program waits on its timers, the X
# server and the window manager for half its time or more, and leaves the core to another.
cores=$(nproc)
jobs=${QUILLON_TEST_JOBS:-${QUILLON_JOBS:-$((cores + (cores + 1) / 2))}}
ctest --output-on-failure -j"$jobs" "$@"
status=$?
python3 "$here/failed-cases.py" --times Testing/Temporary/LastTest.log
[ "$status" -eq 0 ] && exit 0

failed=$(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log 2>/dev/null | sort -u)
[ -n "$failed" ] || exit "$status"
cases=$(python3 "$here/failed-cases.py" Testing/Temporary/LastTest.log)
programs=$(echo "$failed" | grep -vx 'tsql_grammar' | tr '\n' ' ')
# The grammar check in the list did not fail: ctest did not run it, as a program failed.
grammar_not_run=false
if echo "$failed" | grep -qx 'tsql_grammar' &&
   grep -B1 '^[0-9]*/[0-9]* Testing: tsql_grammar$' Testing/Temporary/LastTest.log | grep -q '^Failed test dependencies:'; then
  grammar_not_run=true
fi
if $grammar_not_run; then
  failed=$(echo "$failed" | grep -vx 'tsql_grammar')
fi
echo
echo "Failed on the first run, run once more: $(echo "$failed" | tr '\n' ' ')"
if $grammar_not_run; then
  echo "  (the grammar check of the captured statements did not run, as a program failed: it runs after the rerun)"
fi
echo "  tests that failed:"
echo "${cases:-(none named)}" | sed 's/^/    /'
echo
status=0
if [ -n "${programs// /}" ]; then
  regex="^($(echo $programs | tr ' ' '|'))\$"
  ctest --output-on-failure -j"$jobs" -R "$regex" -FA '.*'
  status=$?
fi
if $grammar_not_run || echo "$failed" | grep -qx 'tsql_grammar'; then
  ctest --output-on-failure -R '^tsql_grammar$' -FA '.*'
  grammar=$?
  [ "$grammar" -eq 0 ] || status=$grammar
fi
if [ "$status" -eq 0 ] && [ -n "$failed" ]; then
  echo
  echo "INTERMITTENT: passed only on the second run: $(echo "$failed" | tr '\n' ' ')"
  echo "  tests that failed or hung before they passed:"
  echo "${cases:-(none named)}" | sed 's/^/    /'
fi
exit "$status"
