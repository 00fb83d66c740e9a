#!/usr/bin/env bash
# Runs a program with a real input method on the X display it is given (tests/wm/under-openbox.sh
# starts one): a private D-Bus session and fcitx5 with pinyin, from a throw-away profile
# (keyboard-us and pinyin, pinyin active in every window, the preedit shown in the control,
# no cloud pinyin, tray or other network addons). Waits until fcitx5 holds its D-Bus name,
# runs the program with Qt's fcitx module and takes the bus and fcitx5 down however it ends.
# IM_ACCESSIBILITY=1 runs the desktop's accessibility bus on that session too, Qt's
# accessibility on, as a desktop has it (tests/wm/processes.sh).
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 program [arguments]" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under tests/wm/under-openbox.sh" >&2; exit 2; }
for tool in dbus-daemon dbus-send fcitx5; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/packages.sh" >&2; exit 1; }
done

. "$(dirname "$0")/../wm/processes.sh"
work=$(mktemp -d)
im_pid=""
cleanup() {
  stop_processes $im_pid $a11y_pids $bus_pid
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_session_bus "$work" || exit 1
# The desktop's accessibility bus on it, when asked (IM_ACCESSIBILITY=1).
if [ "${IM_ACCESSIBILITY:-0}" = 1 ]; then
  start_accessibility "$work" || exit 1
fi

# fcitx5's profile and settings, in a home of its own.
conf="$work/config/fcitx5"
mkdir -p "$conf/conf" "$work/data" "$work/cache"
cat >"$conf/profile" <<CONF
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
CONF
cat >"$conf/config" <<CONF
[Behavior]
ActiveByDefault=True
ShareInputState=No
PreeditEnabledByDefault=True
CONF
cat >"$conf/conf/pinyin.conf" <<CONF
CloudPinyinEnabled=False
CONF
# Chinese punctuation everywhere, after digits too: "." types 。 as a user meets it in a
# control that tells the input method nothing about the text around the cursor.
cat >"$conf/conf/punctuation.conf" <<CONF
HalfWidthPuncAfterLetterOrNumber=False
CONF

HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
  fcitx5 -D --disable=cloudpinyin,notificationitem,kimpanel,notifications,wayland,waylandim,xim,ibusfrontend,fcitx4frontend,luaaddonloader,imeapi \
  >"$work/fcitx5.log" 2>&1 &
im_pid=$!
has_name() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null | grep -q 'boolean true'
}
until has_name; do
  kill -0 "$im_pid" 2>/dev/null || { cat "$work/fcitx5.log" >&2; echo "fcitx5 did not start" >&2; exit 1; }
  sleep 0.1
done

set +e
QT_IM_MODULE=fcitx QT_QPA_PLATFORM=xcb "$@"
status=$?
set -e
[ "$status" -eq 0 ] || [ -z "${IM_TEST_LOG:-}" ] || cp "$work/fcitx5.log" "$IM_TEST_LOG"
exit "$status"
