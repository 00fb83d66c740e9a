#!/usr/bin/env bash
# Runs a program on a headless X display of its own (24 bit; 1024×768, or the size WM_SCREEN
# gives as WIDTHxHEIGHT) under the openbox window manager, with Qt's X11 platform, and takes
# the display and the window manager down when the program ends, however it ends. The
# display number is whatever free one the X server picks. A wait for a starting process ends
# when it answers or dies; the program gets WM_TEST_TIMEOUT seconds. WM_ACCESSIBILITY=1 gives the program a D-Bus session
# of its own with the desktop's accessibility bus on it, Qt's accessibility on, as a GNOME or
# KDE desktop has it.
#
# The larger screens have a panel, as desktops have, so that the work area starts away from
# 0,0: openbox reserves it (its margins, which it takes out of _NET_WORKAREA as it does a
# panel's strut). WM_PANEL=top=N,left=N (pixels of the screen) sets it, WM_PANEL=none takes
# it away; unset, 1366x768 has one at the top, 1920x1080 one at the left and 2560x1440 both.
# The program finds openbox's configuration in WM_OPENBOX_RC, to change the panel as it runs.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 program [arguments]" >&2; exit 2; }
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/packages.sh" >&2; exit 1; }
done

. "$(dirname "$0")/processes.sh"
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
  stop_processes $a11y_pids $bus_pid $wm_pid $xvfb_pid
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The server writes the number of the display it took, once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${WM_SCREEN:-1024x768}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for_file "$work/display" "$xvfb_pid" "$work/xvfb.log" Xvfb || exit 1
export DISPLAY=":$(head -n1 "$work/display")"

panel=${WM_PANEL:-}
if [ -z "$panel" ]; then
  case "${WM_SCREEN:-1024x768}" in
    1366x768) panel=top=32 ;;
    1920x1080) panel=left=48 ;;
    2560x1440) panel=top=40,left=64 ;;
    *) panel=none ;;
  esac
fi
top=0 left=0
if [ "$panel" != none ]; then
  for part in ${panel//,/ }; do
    case "$part" in
      top=[0-9]*) top=${part#top=} ;;
      left=[0-9]*) left=${part#left=} ;;
      *) echo "WM_PANEL: top=N,left=N or none, not $panel" >&2; exit 2 ;;
    esac
  done
fi
stock=/etc/xdg/openbox/rc.xml
[ -f "$stock" ] || { echo "$stock is missing: run scripts/packages.sh" >&2; exit 1; }
mkdir -p "$work/.config/openbox"
sed -e "/<margins>/,/<\/margins>/{s|<top>[0-9]*</top>|<top>$top</top>|;s|<left>[0-9]*</left>|<left>$left</left>|}" \
  "$stock" >"$work/.config/openbox/rc.xml"
# A test may change the panel while it runs (the margins there, then openbox --reconfigure).
export WM_OPENBOX_RC="$work/.config/openbox/rc.xml"

# openbox with its stock configuration (but the panel's margins); it is in charge once it
# names itself on the root.
HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  kill -0 "$wm_pid" 2>/dev/null || { cat "$work/openbox.log" >&2; echo "openbox did not start" >&2; exit 1; }
  sleep 0.1
done

if [ "${WM_ACCESSIBILITY:-0}" = 1 ]; then
  command -v dbus-daemon >/dev/null || { echo "dbus-daemon is missing: run scripts/packages.sh" >&2; exit 1; }
  start_session_bus "$work" || exit 1
  start_accessibility "$work" || exit 1
fi

set +e
QT_QPA_PLATFORM=xcb timeout --kill-after=10 "${WM_TEST_TIMEOUT:-300}" "$@"
status=$?
set -e
exit "$status"
