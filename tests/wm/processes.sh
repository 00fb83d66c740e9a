# Shell functions the X test wrappers share (sourced, not run).

# Waits until a file a starting process writes is not empty, while the process lives
# (bounded: 10 s). On failure prints the process's log and what did not happen.
wait_for_file() {  # file pid log what
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    kill -0 "$2" 2>/dev/null || { cat "$3" >&2; echo "$4 did not start" >&2; return 1; }
    sleep 0.1
  done
  [ -s "$1" ] || { echo "$4 gave nothing in time" >&2; return 1; }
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
