#!/bin/bash
# A search of a 100,000-file tree from the main window against the same
# search through orvalin-cli find; prints the GUI/CLI ratio.
#   build-slot bench/gui_search_bench.sh [BUILD_DIR] [RUNS]
# BUILD_DIR: Release, -DORVALIN_BUILD_BENCH=ON, targets gui_search_bench and
# orvalin-cli built; this script builds nothing. Needs hyperfine.
# The progress window waits on purpose: 500 ms before the run starts and
# 500 ms after the scan and after the content step. The ratio is printed raw,
# without the two gaps between phases, and without all three waits.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-bench}
runs=${2:-5}
cli="$build/src/cli/orvalin-cli"
gui="$build/bench/gui_search_bench"
tree=/tmp/orvalin-bench-100k
[ -d "$tree" ] || python3 "$here/search_make_tree.py" "$tree" 100000

# A new project searches by contents with CRC32 up to 2 MB, as the CLI's defaults;
# the GUI program prints its criteria so this can be checked.
find "$tree" -type f -print0 | xargs -0 cat > /dev/null  # warm the page cache
gui_out=$(QT_QPA_PLATFORM=offscreen "$gui" "$tree" "$runs" 2>/dev/null)
echo "$gui_out"
gui_ms=$(sed -n 's/^median: \([0-9.]*\) ms$/\1/p' <<<"$gui_out")

json=$(mktemp)
trap 'rm -f "$json"' EXIT
hyperfine -w 1 -r "$runs" -N --output=null --export-json "$json" \
  "$cli find --json --by contents --algorithm CRC32 --limit 2MB $tree"
cli_ms=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"] * 1000)' "$json")

awk -v g="$gui_ms" -v c="$cli_ms" 'BEGIN {
  printf "GUI median %.0f ms, CLI mean %.0f ms\n", g, c
  printf "ratio raw:                          %.2f\n", g / c
  printf "ratio less 2 x 500 ms phase gaps:   %.2f\n", (g - 1000) / c
  printf "ratio less all 3 x 500 ms waits:    %.2f\n", (g - 1500) / c
}'
