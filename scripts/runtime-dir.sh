# Sourced by run.sh and test.sh: Qt keeps its run-time files in XDG_RUNTIME_DIR and warns on
# every start where a machine without a login session has none set.
if [ -z "${XDG_RUNTIME_DIR-}" ]; then
  export XDG_RUNTIME_DIR="/tmp/runtime-$(id -u)"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
