# Shell functions the X test wrappers share (sourced, not run).

# A process starting on a loaded machine takes its time: the waits below last while it
# lives and end when it has done what it starts by doing, or when it dies (ctest's limit
# on the run stands over a process that neither answers nor dies).

# Waits until a file a starting process writes is not empty, while the process lives. On
# failure prints the process's log and what did not happen.
wait_for_file() {  # file pid log what
  until [ -s "$1" ]; do
    kill -0 "$2" 2>/dev/null || { [ -s "$1" ] && return 0; cat "$3" >&2; echo "$4 did not start" >&2; return 1; }
    sleep 0.1
  done
}

# Stops the processes given by their ids: TERM, then KILL for any still there after 5 s.
stop_processes() {
  for pid in "$@"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "$@"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
}

# A D-Bus session bus of our own in the folder given, with no service activation: nothing
# else (the machine's fcitx5 among them) is started on it behind our back. Exports its
# address; bus_pid is its process.
bus_pid=""
start_session_bus() {  # folder
  cat >"$1/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$1/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$1/bus.conf" --nofork --nopidfile --print-address=3 3>"$1/bus-address" 2>"$1/bus.log" &
  bus_pid=$!
  wait_for_file "$1/bus-address" "$bus_pid" "$1/bus.log" dbus-daemon || return 1
  DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$1/bus-address")"
  export DBUS_SESSION_BUS_ADDRESS
}

# The desktop's accessibility bus (at-spi), as GNOME and KDE run it for every user, for the
# session bus DBUS_SESSION_BUS_ADDRESS names, its socket in the folder given (no other run's
# bus is met, whatever the display), and Qt's accessibility on for the programs run after it.
# Waits until the bus answers and a listener stands on it; a11y_pids holds the processes to stop.
a11y_pids=""
start_accessibility() {  # folder
  local launcher=""
  for l in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$l" ] && launcher=$l && break
  done
  [ -n "$launcher" ] || { echo "at-spi-bus-launcher is missing: run scripts/packages.sh" >&2; return 1; }
  # Found through the session bus alone (no property on the display that another launcher's would replace).
  XDG_RUNTIME_DIR="$1" env -u DISPLAY "$launcher" --launch-immediately --a11y=1 >"$1/at-spi.log" 2>&1 &
  local launcher_pid=$!
  a11y_pids="$launcher_pid"
  local address=""
  while :; do
    address=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
              sed -n 's/^ *string "\(.*\)"$/\1/p')
    [ -n "$address" ] && break
    kill -0 "$launcher_pid" 2>/dev/null || { cat "$1/at-spi.log" >&2; echo "at-spi-bus-launcher did not start" >&2; return 1; }
    sleep 0.1
  done
  # The bus's own daemon outlives the launcher: it is stopped by its id too.
  a11y_pids="$(pgrep -P "$launcher_pid" | tr '\n' ' ')$launcher_pid"
  # Something listening on it, as on a desktop: without a listener Qt keeps the keys to itself.
  # (Debian's own Python, which has its D-Bus module.)
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/a11y-listener.py" "$address" >"$1/listener.log" 2>&1 &
  local listener_pid=$!
  a11y_pids="$listener_pid $a11y_pids"
  until grep -qs '^listening$' "$1/listener.log"; do
    kill -0 "$listener_pid" 2>/dev/null || { cat "$1/listener.log" >&2; echo "the accessibility listener did not start" >&2; return 1; }
    sleep 0.1
  done
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QUILLON_ACCESSIBILITY_BUS="$address"
}
