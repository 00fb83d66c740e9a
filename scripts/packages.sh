#!/usr/bin/env bash
# Installs the Debian packages the console needs to build, run and test, where missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc unixodbc-dev
      tdsodbc libsqliteodbc libsqlite3-dev sqlite3 libzip-dev libpugixml-dev libgtest-dev
      ccache python3 python3-openpyxl libxlsxwriter-dev fonts-noto-cjk unrtf qt6-translations-l10n
      lld xvfb openbox x11-utils xdotool
      fcitx5 fcitx5-chinese-addons fcitx5-frontend-qt6 dbus-daemon dbus-bin
      at-spi2-core python3-dbus)
# The processes that keep the machine busy for bench_windows --busy.
pkgs+=(stress)
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# Node.js and npm run the T-SQL grammar of the tests; a machine may have them from elsewhere.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
# A fresh machine often runs its own updates right after it starts: while another install
# holds the package manager's lock, wait for it (a few minutes, saying so) instead of failing.
lock_wait=${QUILLON_APT_LOCK_WAIT:-600}
# What apt and dpkg print (some two thousand lines on a fresh machine, among them service
# scripts' complaints that mean nothing here) goes to a log; it is shown when an install fails.
log="${TMPDIR:-/tmp}/quillon-packages.log"
apt_get() {
  local start=$SECONDS status
  while :; do
    set +e
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=60 "$@" >"$log" 2>&1
    status=$?
    set -e
    if [ "$status" -ne 0 ] && grep -qiE 'could not get lock|unable to (acquire|lock)|lock-frontend|is another process using it' "$log" &&
       [ $((SECONDS - start)) -lt "$lock_wait" ]; then
      echo "Another install holds the package manager's lock; waiting for it ($((SECONDS - start)) s of at most ${lock_wait} s) ..." >&2
      sleep 5
      continue
    fi
    if [ "$status" -ne 0 ]; then
      tail -n 40 "$log" >&2
      echo "apt-get $1 failed; its whole output is in $log" >&2
    fi
    return "$status"
  done
}
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing ${#missing[@]} Debian packages the console needs (a few minutes on a fresh machine; apt's output: $log) ..."
  apt_get update -qq
  apt_get install -y -qq "${missing[@]}"
fi

# The T-SQL grammar (tools/tsql), as its lock file names it; again only when the lock changed.
tsql="$(cd "$(dirname "$0")/../tools/tsql" && pwd)"
if ! cmp -s "$tsql/package-lock.json" "$tsql/node_modules/.installed-lock" 2>/dev/null; then
  (cd "$tsql" && NPM_CONFIG_UPDATE_NOTIFIER=false npm ci --no-audit --no-fund --no-update-notifier --loglevel=error >/dev/null)
  cp "$tsql/package-lock.json" "$tsql/node_modules/.installed-lock"
fi
