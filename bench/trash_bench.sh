#!/usr/bin/env bash
# Trashing 10,000 marked files of 4 KiB, verified, against trash-put (Debian
# trash-cli) on the same files, one run each side by side. Both trash into a
# home trash of their own under a temporary XDG_DATA_HOME.
# Usage: bash bench/trash_bench.sh BUILD_DIR [FILES]
set -euo pipefail
build=${1:?build folder with src/cli/orvalin-cli}
files=${2:-10000}
cli="$build/src/cli/orvalin-cli"
command -v trash-put > /dev/null || { echo "needs trash-put (apt-get install trash-cli)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/share" XDG_RUNTIME_DIR="$work" XDG_STATE_HOME="$work/state" XDG_CACHE_HOME="$work/cache"

make_tree() {  # two copies of each file: keep/ stays, dup/ goes
  rm -rf "$work/tree" "$work/share"
  mkdir -p "$work/tree/keep" "$work/tree/dup" "$work/share"
  python3 - "$work/tree" "$files" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    data = (b"%08d" % i) * 512
    for side in ("keep", "dup"):
        with open(os.path.join(root, side, "f%05d" % i), "wb") as f:
            f.write(data)
PY
  sync
}

seconds() { local start=$EPOCHREALTIME; "$@" > /dev/null 2>&1 || true; echo "$EPOCHREALTIME - $start" | bc; }

make_tree
"$cli" find --quiet --no-cache --keep "not-in:$work/tree/dup" --save-project "$work/p.orvproj" "$work/tree" > /dev/null
orvalin=$(seconds "$cli" apply "$work/p.orvproj" --trash)
left=$(ls "$work/tree/dup" | wc -l)
make_tree
peer=$(seconds sh -c "cd '$work/tree/dup' && find . -type f -print0 | xargs -0 trash-put")
echo "| run | seconds | share of trash-put's |"
echo "|---|---|---|"
echo "| orvalin-cli apply --trash (verified, journaled) | $orvalin | $(echo "scale=3; $orvalin / $peer" | bc) |"
echo "| trash-put (trash-cli) | $peer | 1 |"
echo "files left in dup/ after orvalin: $left"
