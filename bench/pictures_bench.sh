#!/usr/bin/env bash
# The similar-pictures search against decoding the same pictures at 1/8 scale
# with djpeg (JPEG only) and vipsthumbnail (every file), one run each side by
# side: time and peak memory; then a second search with the cache. Pictures
# come from a folder given as $2 (e.g. /usr/share/backgrounds after
# installing a wallpaper package), else are drawn by ImageMagick; each gets
# the variants a library holds (smaller, recompressed, PNG, WebP, cropped,
# brightened).
#   bash bench/pictures_bench.sh BUILD_DIR [PICTURE_FOLDER]
set -euo pipefail
build=${1:?build folder holding src/cli/orvalin-cli}
source_folder=${2:-}
cli="$build/src/cli/orvalin-cli"
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/set" "$work/cache"

n=0
if [ -n "$source_folder" ]; then
  while IFS= read -r -d '' file; do
    n=$((n + 1)); "$convert" "$file" -auto-orient -quality 92 "$work/set/p$n.jpg"
  done < <(find "$source_folder" -type f \( -iname '*.jpg' -o -iname '*.jpeg' -o -iname '*.png' \) -print0 | head -z -n 40)
fi
while [ "$n" -lt 12 ]; do
  n=$((n + 1)); "$convert" -size 3000x2000 -seed "$n" plasma:fractal -blur 0x3 -quality 92 "$work/set/p$n.jpg"
done
for file in "$work"/set/p*.jpg; do
  base=${file%.jpg}
  "$convert" "$file" -resize 50% -quality 75 "$base-half.jpg"
  "$convert" "$file" -quality 40 "$base-q40.jpg"
  "$convert" "$file" -resize 40% "$base.png"
  "$convert" "$file" -quality 70 "$base.webp"
  "$convert" "$file" -gravity center -crop 94%x94%+0+0 +repage "$base-crop.jpg"
  "$convert" "$file" -modulate 115 "$base-bright.jpg"
done
count=$(find "$work/set" -type f | wc -l)
echo "pictures: $count ($(du -sh "$work/set" | cut -f1))"

measure() {  # label, command...
  local label=$1; shift
  sync; echo 3 > /proc/sys/vm/drop_caches 2>/dev/null || true
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" > "$work/out" 2>/dev/null || true
  read -r seconds kib < "$work/time"
  printf '| %-44s | %8.2f s | %8d MiB |\n' "$label" "$seconds" $((kib / 1024))
}

echo "| run | time | peak memory |"
echo "|---|---|---|"
measure "djpeg -scale 1/8 (JPEG files only)" \
  bash -c 'for f in "$0"/set/*.jpg; do djpeg -scale 1/8 "$f" > /dev/null; done' "$work"
measure "vipsthumbnail 96x96 (every file, one process)" \
  bash -c 'vipsthumbnail "$0"/set/* -s 96x96! -o "$0"/cache/%s.v' "$work"
rm -f "$work"/cache/*.v
measure "orvalin-cli find --similar-pictures --no-cache" "$cli" find --similar-pictures --no-cache --quiet "$work/set"
sleep 2.5  # pictures newer than two seconds are not remembered
measure "orvalin-cli, cache filled" env XDG_CACHE_HOME="$work/cache" "$cli" find --similar-pictures --quiet "$work/set"
measure "orvalin-cli, second search from the cache" env XDG_CACHE_HOME="$work/cache" "$cli" find --similar-pictures --quiet "$work/set"
echo
# Recall per variant kind (found in its photo's group) and groups mixing photos.
env XDG_CACHE_HOME="$work/cache" "$cli" find --similar-pictures --json --quiet "$work/set" > "$work/found.json" || true
python3 - "$work/found.json" <<'PY'
import json, re, sys, collections
rows = json.load(open(sys.argv[1]))["duplicates"]
groups, group = [], None
for row in rows:
    if row["GroupNumber"]:
        group = []; groups.append(group)
    group.append(row["FullPath"].rsplit("/", 1)[1])
kinds = ["-half.jpg", "-q40.jpg", ".png", ".webp", "-crop.jpg", "-bright.jpg"]
found, total, false_groups = collections.Counter(), collections.Counter(), 0
photo_of = lambda name: re.match(r"p(\d+)", name).group(1)
photos = sorted({photo_of(name) for g in groups for name in g} | set())
for g in groups:
    if len({photo_of(name) for name in g}) > 1: false_groups += 1
by_photo = {photo_of(name): g for g in groups for name in g if re.fullmatch(r"p\d+\.jpg", name)}
import glob, os
originals = [os.path.basename(f) for f in glob.glob(os.path.join(os.path.dirname(sys.argv[1]), "set", "p*.jpg")) if re.fullmatch(r"p\d+\.jpg", os.path.basename(f))]
for original in originals:
    n = photo_of(original)
    for kind in kinds:
        total[kind] += 1
        if f"p{n}{kind}" in by_photo.get(n, []): found[kind] += 1
print("| variant kind | grouped with its original |")
print("|---|---|")
for kind in kinds: print(f"| {kind} | {found[kind]}/{total[kind]} |")
print(f"groups: {len(groups)}, groups mixing two photos: {false_groups}")
PY
