#!/usr/bin/env bash
# Regenerates the pictures under assets/ (needs qt6-base-dev and fonts-noto-cjk).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
g++ -std=c++20 -fPIC -O1 "$here/make_artwork.cpp" -o "$out/make_artwork" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$out/make_artwork" "$root/assets"
