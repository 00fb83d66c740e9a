#!/usr/bin/env bash
# Points the stored settings at the demo database, unless they name a database that is
# there: a server, or an SQLite file that exists. Settings naming an SQLite file that is
# gone (another checkout's demo database, say) are pointed at this demo database.
# Usage: scripts/demo-settings.sh <database file>
set -euo pipefail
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

if [ -f "$ini" ] && grep -q '^\[DBConfig\]' "$ini"; then
  provider=$(setting Provider)
  svr=$(setting Svr)
  # A server (no Provider, SQLOLEDB, MSDASQL) is the user's own: left alone. So is an
  # SQLite file that is there.
  if [ "${provider,,}" != "sqlite" ] || [ -f "$svr" ]; then
    exit 0
  fi
  echo "The database file in the settings is not there ($svr): using the demo database."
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
