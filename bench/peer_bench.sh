#!/bin/bash
# Orvalin against jdupes and rdfind, side by side in one run, on three trees
# made once under /tmp/orvalin-peer by peer_make_trees.py: time (hyperfine,
# warm page cache) and peak resident memory (/usr/bin/time), as ratios to
# jdupes. Every tool does an exact search: Orvalin in quick mode reading whole
# files, jdupes -r, rdfind in dry-run mode. Orvalin runs three ways: without
# its digest cache, a first search filling an empty cache, and a search again
# with the cache filled (each in its own XDG_CACHE_HOME under the work folder).
#   bench/peer_bench.sh [BUILD_DIR] [TREE...]     (trees: small large million)
# BUILD_DIR holds a Release build of orvalin-cli (default build-bench).
# Needs hyperfine, jdupes and rdfind (Debian packages; benchmark only).
# The machine is shared: compare the ratios, not the seconds, and note the load.
set -euo pipefail
set -f  # the commands carry a literal "*" mask
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-bench}
shift || true
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(small large million)
cli=$(realpath "$build/src/cli/orvalin-cli")
root=/tmp/orvalin-peer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/peer_make_trees.py" "$root" "${trees[@]}"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"

for tree in "${trees[@]}"; do
  path="$root/$tree"
  # The million-file tree takes long per run: fewer runs.
  runs=5
  [ "$tree" = million ] && runs=1
  names=(orvalin orv-first orv-again jdupes rdfind)
  search="$cli find --quick --limit MAX --mask * $path"
  first="$work/cache-first"
  commands=(
    "$cli find --no-cache --quick --limit MAX --mask * $path"
    "env XDG_CACHE_HOME=$first $search"
    "env XDG_CACHE_HOME=$work/cache-again $search"
    "jdupes -r -q $path"
    "rdfind -dryrun true -outputname $work/rdfind.txt $path"
  )
  # The first search always starts from an empty cache; the other one keeps
  # what its warm-up run remembered.
  prepares=(true "rm -rf $first" true true true)
  echo
  echo "== $tree: $(find "$path" -type f | wc -l) files, $(du -sh "$path" | cut -f1) =="
  arguments=()
  for i in "${!names[@]}"; do arguments+=(-p "${prepares[$i]}"); done
  for i in "${!names[@]}"; do arguments+=(-n "${names[$i]}" "${commands[$i]}"); done
  hyperfine -N -w 1 -r "$runs" --output=null --style basic --export-json "$work/$tree.json" "${arguments[@]}" >/dev/null
  for i in "${!names[@]}"; do
    rm -rf "$first"
    # shellcheck disable=SC2086 # the command's words are meant to split
    /usr/bin/time -f '%M' -o "$work/$tree.${names[$i]}.rss" ${commands[$i]} >/dev/null 2>&1 || true
  done
  python3 - "$work" "$tree" "${names[@]}" <<'EOF'
import json, sys
work, tree, names = sys.argv[1], sys.argv[2], sys.argv[3:]
results = {r["command"]: r for r in json.load(open(f"{work}/{tree}.json"))["results"]}
rss = {n: int(open(f"{work}/{tree}.{n}.rss").read().split()[-1]) / 1024 for n in names}
base = results["jdupes"]["mean"]
print(f"{'tool':<8} {'mean s':>8} {'± s':>6} {'× jdupes':>9} {'peak MB':>8} {'× jdupes':>9}")
for n in names:
    r = results[n]
    print(f"{n:<8} {r['mean']:>8.3f} {r['stddev'] or 0:>6.3f} {r['mean'] / base:>9.2f} "
          f"{rss[n]:>8.1f} {rss[n] / rss['jdupes']:>9.2f}")
mean = {n: results[n]["mean"] for n in names}
print(f"first search with the cache / without: {mean['orv-first'] / mean['orvalin']:.3f}; "
      f"again with the cache: {mean['orv-first'] / mean['orv-again']:.1f}x faster than the first")
EOF
done
echo
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
