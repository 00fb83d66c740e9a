#!/usr/bin/env bash
# Draws the demo seals' pictures (our own drawings) and prints them as SQL blob
# literals for db/demo.sql: one line "name|X'…'" per seal.
set -euo pipefail
font="Noto-Sans-CJK-SC"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
seal() {  # file, caption, colour
  convert -size 120x120 xc:white -fill none -stroke "$3" -strokewidth 5 -draw "circle 60,60 60,6" \
    -fill "$3" -stroke none -draw "polygon 60,34 66,50 83,50 69,60 74,77 60,67 46,77 51,60 37,50 54,50" \
    -font "$font" -pointsize 13 -gravity center -annotate +0+33 "$2" -quality 70 "$tmp/$1.jpg"
  printf "%s|X'%s'\n" "$2" "$(xxd -p "$tmp/$1.jpg" | tr -d '\n')"
}
seal contract "合同专用章" "#d01010"
seal company "公司公章" "#d01010"
seal finance "财务专用章" "#c02020"
