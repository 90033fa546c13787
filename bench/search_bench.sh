#!/bin/bash
# Search benchmarks against standard tools on generated trees (hyperfine).
#   bench/search_bench.sh [BUILD_DIR]     (BUILD_DIR built with -DORVALIN_BUILD_BENCH=ON, Release)
# Needs hyperfine, jdupes and rdfind (Debian packages; benchmark only).
# Trees are made once under /tmp by bench/search_make_tree.py and kept.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-bench}
cli="$build/src/cli/orvalin-cli"
make_tree() {  # ROOT FILES [SIZE]
  [ -d "$1" ] || python3 "$here/search_make_tree.py" "$@"
}
make_tree /tmp/orvalin-bench-1m 1000000
make_tree /tmp/orvalin-bench-small 200000
make_tree /tmp/orvalin-bench-content 2000 524288
make_tree /tmp/orvalin-bench-mixed 3000 mixed

echo "== scan: find vs the scan phase (no criteria, so nothing is read) =="
hyperfine -w 1 -r 5 -N "find /tmp/orvalin-bench-1m -type f -printf '%s %T@ %p\n'" \
  "$cli find --by '' /tmp/orvalin-bench-1m"

echo "== content pass on page-cached data: cat vs whole-file CRC32 keys =="
tree=/tmp/orvalin-bench-content
hyperfine -w 2 -r 7 "find $tree -type f -print0 | xargs -0 cat > /dev/null" "$cli find --limit MAX $tree > /dev/null"

echo "== quick mode vs jdupes and rdfind =="
for tree in /tmp/orvalin-bench-mixed /tmp/orvalin-bench-small /tmp/orvalin-bench-content; do
  hyperfine -w 2 -r 7 "jdupes -r -q $tree > /dev/null" \
    "rdfind -dryrun true -outputname /tmp/orvalin-rdfind.txt $tree > /dev/null" \
    "$cli find --quick --limit MAX $tree > /dev/null"
done

echo "== memory: a search over a million files =="
/usr/bin/time -v "$cli" find /tmp/orvalin-bench-1m 2>&1 >/dev/null | grep -E "Maximum resident|Elapsed"

echo "== grouping =="
"$build/bench/search_grouping_bench"
