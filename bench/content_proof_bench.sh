#!/bin/bash
# The two speed bounds of a search whose groups are proven (compared bytes for
# long files, a check digest for short ones):
# the content pass against cat of the same bytes, and the quick mode against
# jdupes -r, on the page-cached trees of search_bench.sh.
#   bench/content_proof_bench.sh [BUILD_DIR [BASELINE_CLI]]
# BUILD_DIR holds a Release build of orvalin-cli; BASELINE_CLI, another build
# of it that knows --no-cache (an older commit, say), measured without its
# cache in the same runs for comparison.
# Needs hyperfine and jdupes (Debian packages; benchmark only).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-bench}
cli="$build/src/cli/orvalin-cli"
baseline=${2:-}
make_tree() {  # ROOT FILES [SIZE]
  [ -d "$1" ] || python3 "$here/search_make_tree.py" "$@"
}
make_tree /tmp/orvalin-bench-content 2000 524288
make_tree /tmp/orvalin-bench-mixed 3000 mixed
make_tree /tmp/orvalin-bench-small 200000

# Mean seconds of each command, in order, from hyperfine's JSON.
means() {
  python3 -c 'import json,sys; print(" ".join(str(r["mean"]) for r in json.load(open(sys.argv[1]))["results"]))' "$1"
}
ratio() { python3 -c "import sys; print(f'{float(sys.argv[1]) / float(sys.argv[2]):.2f}')" "$1" "$2"; }
json=$(mktemp)

# Each Orvalin search runs twice: without the digest cache (groups of long
# files proven by comparing bytes) and as a first search with the cache on,
# the default, starting from an empty cache each run (proofs it can store).
cache=$(mktemp -d)
trap 'rm -f "$json"; rm -rf "$cache"' EXIT
fresh="rm -rf $cache/Orvalin"
cached="env XDG_CACHE_HOME=$cache $cli"

echo "== content pass (whole files, groups proven) vs cat =="
for algorithm in CRC32 MD5; do
  tree=/tmp/orvalin-bench-content
  search="--algorithm $algorithm --limit MAX $tree > /dev/null"
  commands=(-p true "find $tree -type f -print0 | xargs -0 cat > /dev/null"
    -p true "$cli find --no-cache $search" -p "$fresh" "$cached find $search")
  if [ -n "$baseline" ]; then commands+=(-p true "$baseline find --no-cache $search"); fi
  hyperfine -w 1 -r 5 --export-json "$json" "${commands[@]}"
  read -r cat_time ours first old <<<"$(means "$json")"
  echo "ratio $algorithm content pass / cat: no cache $(ratio "$ours" "$cat_time"), first search with the cache $(ratio "$first" "$cat_time") (bound: at most 1.3)"
  if [ -n "$baseline" ]; then echo "  baseline: $(ratio "$old" "$cat_time")"; fi
done

echo "== quick mode vs jdupes -r =="
for tree in /tmp/orvalin-bench-mixed /tmp/orvalin-bench-small /tmp/orvalin-bench-content; do
  search="--quick --limit MAX $tree > /dev/null"
  commands=(-p true "jdupes -r -q $tree > /dev/null" -p true "$cli find --no-cache $search" -p "$fresh" "$cached find $search")
  if [ -n "$baseline" ]; then commands+=(-p true "$baseline find --no-cache $search"); fi
  hyperfine -w 1 -r 5 --export-json "$json" "${commands[@]}"
  read -r theirs ours first old <<<"$(means "$json")"
  echo "ratio $(basename "$tree") jdupes / quick: no cache $(ratio "$theirs" "$ours"), first search with the cache $(ratio "$theirs" "$first") (bound: at least 1.3)"
  if [ -n "$baseline" ]; then echo "  baseline: $(ratio "$theirs" "$old")"; fi
done
