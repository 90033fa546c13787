#!/bin/bash
# Duplicate folders: find --folders against a plain find on the same tree, and
# against rmlint -D (Debian package rmlint, run as a black box), one run side
# by side on a page-cached tree, digest cache off.
#   bench/folders_bench.sh [BUILD_DIR] [ALBUMS] [FILES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
albums=${2:-400}
files=${3:-30}
cli="$build/src/cli/orvalin-cli"
tree=/tmp/orvalin-folders-bench-$albums-$files
if [ ! -d "$tree" ]; then
  python3 "$here/folders_make_tree.py" "$tree" "$albums" "$files" > "$tree.truth"
fi
truth=$(cat "$tree.truth")
find "$tree" -type f -exec cat {} + > /dev/null  # page cache

seconds() {  # COMMAND...: wall seconds of one run
  local start end
  start=$(date +%s.%N)
  "$@" > /tmp/orvalin-folders-bench.out 2>/dev/null || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

plain=$(seconds "$cli" find --no-cache --limit MAX --quiet --json "$tree")
folders=$(seconds "$cli" find --no-cache --folders --quiet --json "$tree")
found=$(python3 -c "import json; print(len({r['GroupNumber'] for r in json.load(open('/tmp/orvalin-folders-bench.out'))['folders']}))")
printf '| %-32s | %8s | %s |\n' "program" "seconds" "folder groups (truth $truth)"
printf '| %-32s | %8.2f | %s |\n' "orvalin-cli find (files only)" "$plain" "-"
printf '| %-32s | %8.2f | %s |\n' "orvalin-cli find --folders" "$folders" "$found"
if command -v rmlint > /dev/null; then
  rm -f /tmp/orvalin-rmlint.json
  rmlint_s=$(seconds rmlint -D -o json:/tmp/orvalin-rmlint.json "$tree")
  rgroups=$(python3 -c "
import json
rows = [r for r in json.load(open('/tmp/orvalin-rmlint.json')) if r.get('type') == 'duplicate_dir']
print(len({r.get('checksum') for r in rows}))")
  printf '| %-32s | %8.2f | %s |\n' "rmlint -D" "$rmlint_s" "$rgroups"
  rm -f rmlint.sh rmlint.json
else
  echo "rmlint is not installed (apt-get install rmlint)"
fi
echo "ratio --folders / plain: $(echo "scale=2; $folders / $plain" | bc)"
