#!/usr/bin/env bash
# Starts orvalin under Xvfb with a throw-away data folder, searches a small
# tree, and saves pictures of the main window's pages (Settings, Result,
# Explorer at 800x600, 1280x800 and 1920x1080, in the default and the "Night"
# looks) and of the dialogs on the way into the folder given (default:
# ./screenshots, which git ignores).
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
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export ORVALIN_SCREENSHOT_DIR="$out" ORVALIN_SCREENSHOT_SEARCH="$tree"
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1920x1200x24" "$build/src/gui/orvalin"
else
  # Without Xvfb the windows are drawn off screen, which grabs the same pictures.
  QT_QPA_PLATFORM=offscreen "$build/src/gui/orvalin"
fi
echo "screenshots in $out"
