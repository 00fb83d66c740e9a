#!/usr/bin/env bash
# Builds the console and starts it on the embedded demo database.
set -euo pipefail
cd "$(dirname "$0")"
scripts/packages.sh
scripts/build.sh
mkdir -p demo
db="$PWD/demo/ortavo-demo.db"
if [ ! -f "$db" ]; then
  sqlite3 "$db" < db/schema.sql
  sqlite3 "$db" < db/demo.sql
fi
# Point the stored settings at the demo database, unless settings exist already.
settings="${QUILLON_SETTINGS_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/VB and VBA Program Settings}"
mkdir -p "$settings"
if [ ! -f "$settings/Ortavo2011.ini" ] || ! grep -q '^Svr=' "$settings/Ortavo2011.ini"; then
  printf '[DBConfig]\nProvider=SQLite\nSvr=%s\nDBname=ortavo\nUID=\nPWD=\n' "$db" > "$settings/Ortavo2011.ini"
fi
export QUILLON_APP_PATH="$PWD/assets"
exec build/Quillon "$@"
