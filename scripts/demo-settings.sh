#!/usr/bin/env bash
# Points the stored settings at the demo database, unless they name a database that is
# there: a server, or an SQLite file that exists. Settings naming an SQLite file that is
# gone (another checkout's demo database, say) are pointed at this demo database; with
# --demo, settings naming any SQLite file are. A server's settings are never touched.
# Then says which database the settings name: the one the console opens.
# Usage: scripts/demo-settings.sh [--demo] <database file>
set -euo pipefail
force=false
if [ "${1-}" = "--demo" ]; then
  force=true
  shift
fi
db="$1"
dir="${QUILLON_SETTINGS_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/VB and VBA Program Settings}"
ini="$dir/Ortavo2011.ini"
mkdir -p "$dir"

# The value of a key of [DBConfig], unquoted as the settings file quotes it.
setting() {
  awk -v key="$1" '
    /^\[/ { inside = ($0 == "[DBConfig]"); next }
    inside {
      i = index($0, "=")
      if (i == 0) next
      k = substr($0, 1, i - 1); sub(/[ \t]+$/, "", k)
      if (k != key) next
      v = substr($0, i + 1); sub(/^[ \t]+/, "", v); sub(/[ \t\r]+$/, "", v)
      if (v ~ /^".*"$/) {
        v = substr(v, 2, length(v) - 2)
        out = ""
        for (j = 1; j <= length(v); j++) {
          c = substr(v, j, 1)
          if (c == "\\" && j < length(v)) { j++; c = substr(v, j, 1) }
          out = out c
        }
        v = out
      }
      print v
      exit
    }' "$ini"
}

# Says which database the settings name; no password is shown.
tell() {
  local provider svr
  provider=$(setting Provider)
  svr=$(setting Svr)
  case "${provider,,}" in
    sqlite) echo "Database: the SQLite file $svr" ;;
    msdasql) echo "Database: $(setting DBname) through the ODBC data source $svr" ;;
    *) echo "Database: $(setting DBname) on the SQL Server $svr" ;;
  esac
  echo "  (from [DBConfig] of $ini)"
}

if [ -f "$ini" ] && grep -q '^\[DBConfig\]' "$ini"; then
  provider=$(setting Provider)
  svr=$(setting Svr)
  # A server (no Provider, SQLOLEDB, MSDASQL) is the user's own: left alone.
  if [ "${provider,,}" != "sqlite" ]; then
    tell
    if $force; then
      echo "The settings name a server and are left alone: remove their [DBConfig] section to use the demo database." >&2
      exit 1
    fi
    exit 0
  fi
  # So is an SQLite file that is there, unless the demo database is asked for.
  if [ -f "$svr" ] && { ! $force || [ "$svr" -ef "$db" ]; }; then
    tell
    if ! [ "$svr" -ef "$db" ]; then
      echo "  (not this checkout's demo database: ./run.sh --demo opens $db)"
    fi
    exit 0
  fi
  if [ -f "$svr" ]; then
    echo "The settings named another database file ($svr): using this demo database."
  else
    echo "The database file in the settings is not there ($svr): using the demo database."
  fi
  # The stale [DBConfig] section goes; the other sections stay.
  awk '/^\[/ { skip = ($0 == "[DBConfig]") } !skip' "$ini" > "$ini.new"
  # No blank lines left at the end before the section is appended again.
  sed -i -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$ini.new"
  mv "$ini.new" "$ini"
fi

# Quoted as the settings file reads its values: a path may hold , ; \ or ".
v=${db//\\/\\\\}
v=${v//\"/\\\"}
# Appended, so other sections of the file (the super-user, the contact page) are kept.
{
  if [ -s "$ini" ]; then echo; fi
  printf '[DBConfig]\nProvider=SQLite\nSvr="%s"\nDBname=ortavo\nUID=\nPWD=\n' "$v"
} >> "$ini"
tell
