#!/usr/bin/env bash
# Points the stored settings at the demo database, unless database settings exist already.
# Usage: scripts/demo-settings.sh <database file>
set -euo pipefail
db="$1"
dir="${QUILLON_SETTINGS_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/VB and VBA Program Settings}"
ini="$dir/Ortavo2011.ini"
mkdir -p "$dir"
# The user's own database settings stay as they are.
if [ -f "$ini" ] && grep -q '^\[DBConfig\]' "$ini"; then
  exit 0
fi
# Quoted as the settings file reads its values: a path may hold , ; \ or ".
v=${db//\\/\\\\}
v=${v//\"/\\\"}
# Appended, so other sections of the file (the super-user, the contact page) are kept.
{
  if [ -s "$ini" ]; then echo; fi
  printf '[DBConfig]\nProvider=SQLite\nSvr="%s"\nDBname=ortavo\nUID=\nPWD=\n' "$v"
} >> "$ini"
