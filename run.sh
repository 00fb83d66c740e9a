#!/usr/bin/env bash
# Builds the console and starts it on the embedded demo database.
# --demo: on this checkout's demo database even when the settings name another SQLite file.
set -euo pipefail
cd "$(dirname "$0")"
demo=()
if [ "${1-}" = "--demo" ]; then
  demo=(--demo)
  shift
fi
scripts/packages.sh
# Only the program: the test programs are built by ./test.sh.
scripts/build.sh Quillon
mkdir -p demo
db="$PWD/demo/ortavo-demo.db"
if [ ! -f "$db" ]; then
  # Built aside, so a failure leaves no half-filled database behind for the next run.
  rm -f "$db.new"
  sqlite3 -bail "$db.new" < db/schema.sql
  sqlite3 -bail "$db.new" < db/demo.sql
  mv "$db.new" "$db"
fi
scripts/demo-settings.sh "${demo[@]}" "$db"
export QUILLON_APP_PATH="$PWD/assets"
. scripts/runtime-dir.sh
exec build/Quillon "$@"
