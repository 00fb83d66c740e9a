#!/usr/bin/env bash
# Runs a benchmark with an X screen beside it: a headless X server (24 bit; 1920×1080, or the
# size BENCH_SCREEN gives as WIDTHxHEIGHT) with the openbox window manager, named to the
# benchmark in QUILLON_BENCH_DISPLAY. bench_windows then opens its first openings and its
# memory runs in fresh processes both offscreen and on that screen, where a user has them.
# The benchmark itself runs offscreen. The server and the window manager go when it ends.
#
#   bench/on-screen.sh build/bench/bench_windows 100000 --path both
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 benchmark [arguments]" >&2; exit 2; }
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/packages.sh" >&2; exit 1; }
done

. "$(dirname "$0")/../tests/wm/processes.sh"
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
  stop_processes $wm_pid $xvfb_pid
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 3 -screen 0 "${BENCH_SCREEN:-1920x1080}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for_file "$work/display" "$xvfb_pid" "$work/xvfb.log" Xvfb || exit 1
display=":$(head -n1 "$work/display")"

HOME="$work" DISPLAY="$display" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm_pid" 2>/dev/null || { cat "$work/openbox.log" >&2; echo "openbox did not start" >&2; exit 1; }
  sleep 0.1
done

set +e
QUILLON_BENCH_DISPLAY="$display" "$@"
status=$?
set -e
exit "$status"
