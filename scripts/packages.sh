#!/usr/bin/env bash
# Installs the Debian packages the console needs to build, run and test, where missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc unixodbc-dev
      tdsodbc libsqliteodbc libsqlite3-dev sqlite3 libzip-dev libpugixml-dev libgtest-dev
      python3 python3-openpyxl libxlsxwriter-dev fonts-noto-cjk unrtf qt6-translations-l10n
      xvfb openbox x11-utils xdotool
      fcitx5 fcitx5-chinese-addons fcitx5-frontend-qt6 dbus-daemon dbus-bin)
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# Node.js and npm run the T-SQL grammar of the tests; a machine may have them from elsewhere.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The T-SQL grammar (tools/tsql), as its lock file names it; again only when the lock changed.
tsql="$(cd "$(dirname "$0")/../tools/tsql" && pwd)"
if ! cmp -s "$tsql/package-lock.json" "$tsql/node_modules/.installed-lock" 2>/dev/null; then
  (cd "$tsql" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cp "$tsql/package-lock.json" "$tsql/node_modules/.installed-lock"
fi
