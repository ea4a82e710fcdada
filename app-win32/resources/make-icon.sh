#!/usr/bin/env bash
# Renders the program's SVG icon into a Windows icon file with the sizes the shell asks for.
# Usage: make-icon.sh <icon.svg> <icon.ico>
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(16 24 32 48 256)
pngs=()
for size in "${sizes[@]}"; do
  rsvg-convert -w "$size" -h "$size" "$1" -o "$work/$size.png"
  pngs+=("$work/$size.png")
done
convert "${pngs[@]}" "$2"
