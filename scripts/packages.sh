#!/usr/bin/env bash
# Installs the Debian packages the console needs to build, run and test, where missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc unixodbc-dev
      tdsodbc libsqliteodbc libsqlite3-dev sqlite3 libzip-dev libpugixml-dev libgtest-dev
      python3 python3-openpyxl libxlsxwriter-dev fonts-noto-cjk unrtf qt6-translations-l10n
      xvfb openbox x11-utils xdotool)
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
