#!/usr/bin/env bash
# The similar-music search against Chromaprint's own fpcalc -length 120 over
# the same files: one after another on one core, then side by side on both;
# then a second search with the cache; then recall and false groups per
# variant kind. Music comes from a folder given as $2 (default: the Ogg
# music of Debian's supertux-data); each piece gets the variants a library
# holds (FLAC, MP3 at two rates, AAC, Opus, silence added, start cut, volume
# lowered, resampled to 22 kHz mono), made with ffmpeg.
#   bash bench/music_bench.sh BUILD_DIR [MUSIC_FOLDER] [PIECES]
set -euo pipefail
build=${1:?build folder holding src/cli/orvalin-cli}
source_folder=${2:-/usr/share/games/supertux2/music}
pieces=${3:-20}
cli=$(realpath "$build/src/cli/orvalin-cli")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/set" "$work/cache"

ff() { ffmpeg -nostdin -loglevel error -y "$@"; }
n=0
while IFS= read -r -d '' file; do
  # Pieces of 10 s at least, so that a cut or added second is a small part.
  length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file" 2>/dev/null || echo 0)
  [ "${length%.*}" -ge 10 ] 2>/dev/null || continue
  n=$((n + 1)); b="$work/set/p$n"
  cp "$file" "$b.orig.ogg"
  ff -i "$file" "$b.flac.flac"
  ff -i "$file" -c:a libmp3lame -b:a 128k "$b.mp3-128.mp3"
  ff -i "$file" -c:a libmp3lame -q:a 7 "$b.mp3-v7.mp3"
  ff -i "$file" -c:a aac -b:a 96k "$b.aac.m4a"
  ff -i "$file" -c:a libopus -b:a 48k "$b.opus.opus"
  ff -f lavfi -i anullsrc=r=44100:cl=stereo:d=1.3 -i "$file" -filter_complex "[0][1]concat=n=2:v=0:a=1" \
    -c:a libvorbis "$b.silence-added.ogg"
  ff -ss 0.7 -i "$file" -c:a libvorbis "$b.start-cut.ogg"
  ff -i "$file" -af volume=-12dB -c:a libvorbis "$b.quieter.ogg"
  ff -i "$file" -ar 22050 -ac 1 -c:a libmp3lame -b:a 48k "$b.resampled.mp3"
  [ "$n" -ge "$pieces" ] && break
done < <(find "$source_folder" -type f -name '*.ogg' -print0 | sort -z)
count=$(find "$work/set" -type f | wc -l)
echo "pieces: $n, files: $count ($(du -sh "$work/set" | cut -f1))"
# Both sides read the files from the page cache.
cat "$work"/set/* > /dev/null

measure() {  # label, command...
  local label=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" > "$work/out" 2>/dev/null || true
  read -r seconds kib < <(tail -n 1 "$work/time")
  printf '| %-52s | %8.2f s | %8d MiB |\n' "$label" "$seconds" $((kib / 1024))
}
export XDG_CACHE_HOME="$work/cache"
echo "| run | time | peak memory |"
echo "|---|---|---|"
measure "fpcalc -length 120, one file after another, 1 core" \
  taskset -c 0 sh -c 'for f in "$0"/set/*; do fpcalc -length 120 "$f"; done' "$work"
measure "orvalin-cli find --similar-music --no-cache, 1 core" \
  taskset -c 0 "$cli" find --similar-music --no-cache --quiet "$work/set"
measure "fpcalc -length 120, two side by side (xargs -P 2)" \
  sh -c 'find "$0/set" -type f -print0 | xargs -0 -n 1 -P 2 fpcalc -length 120' "$work"
measure "orvalin-cli find --similar-music --no-cache, 2 cores" \
  "$cli" find --similar-music --no-cache --quiet "$work/set"
measure "orvalin-cli find --similar-music (fills the cache)" \
  "$cli" find --similar-music --quiet "$work/set"
measure "orvalin-cli find --similar-music (second search, cached)" \
  "$cli" find --similar-music --quiet "$work/set"

"$cli" find --similar-music --json --quiet "$work/set" > "$work/groups.json" || true
python3 - "$work/groups.json" <<'PY'
import json, os, sys, collections
rows = json.load(open(sys.argv[1]))["duplicates"]
groups, group = [], []
for row in rows:
    if row["GroupNumber"] and group:
        groups.append(group); group = []
    group.append(os.path.basename(row["FullPath"]))
if group: groups.append(group)
piece = lambda name: name.split(".")[0]
kind = lambda name: name.split(".")[1]
found, total = collections.Counter(), collections.Counter()
false_groups = 0
for g in groups:
    pieces = collections.Counter(piece(n) for n in g)
    if len(pieces) > 1: false_groups += 1
    main = pieces.most_common(1)[0][0]
    originals = [n for n in g if piece(n) == main and kind(n) == "orig"]
    for n in g:
        if piece(n) == main and kind(n) != "orig" and originals: found[kind(n)] += 1
for name in os.listdir(os.path.dirname(sys.argv[1]) + "/set"):
    if kind(name) != "orig": total[kind(name)] += 1
print("| variant kind | grouped with its original |")
print("|---|---|")
for k in sorted(total):
    print(f"| {k} | {found[k]}/{total[k]} |")
print(f"groups: {len(groups)}, false groups (two pieces in one): {false_groups}")
PY
