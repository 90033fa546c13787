#!/usr/bin/env bash
# Starts orvalin on Qt's offscreen platform (no display needed) with a
# throw-away data folder, searches a small tree and saves pictures of the main
# window's pages into the folder given (default: ./screenshots, which git
# ignores). The README's picture is result.png; then come the Settings, Result
# and Explorer pages at 800x600, 1280x800 and 1920x1080 in the default and the
# "Night" looks (settings_800x600_night.png, ...).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-screenshots}")"
build="${BUILD_DIR:-$root/build}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$out"
# A small tree with duplicates so the result page has something to show.
tree="$scratch/tree"
mkdir -p "$tree/photos" "$tree/backup" "$tree/docs"
printf 'holiday notes\nday one\n' > "$tree/docs/notes.txt"
cp "$tree/docs/notes.txt" "$tree/backup/notes copy.txt"
head -c 3000 /dev/zero | tr '\0' 'x' > "$tree/photos/data.bin"
cp "$tree/photos/data.bin" "$tree/backup/data.bin"
printf 'unique\n' > "$tree/docs/readme.md"
# A picture for the preview: a 480x300 colour gradient as a 24-bit BMP.
python3 - "$tree/photos/sunset.bmp" <<'PY'
import struct, sys
w, h = 480, 300
row = (w * 3 + 3) & ~3
pixels = bytearray()
for y in range(h):
    line = bytearray()
    for x in range(w):
        line += bytes((255 * y // h, 120, 255 * x // w))
    pixels += line + bytes(row - len(line))
header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open(sys.argv[1], "wb").write(header + info + pixels)
PY
cp "$tree/photos/sunset.bmp" "$tree/backup/sunset.bmp"
# A 1280x800 screen: the window fills it, and the picture stays small.
printf '{"screens": [{"name": "shot", "x": 0, "y": 0, "width": 1280, "height": 800,
  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}\n' > "$scratch/screen.json"
XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
  ORVALIN_SCREENSHOT_DIR="$out" ORVALIN_SCREENSHOT_SEARCH="$tree" \
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen:configfile=$scratch/screen.json}" "$build/src/gui/orvalin"
echo "screenshots in $out"
