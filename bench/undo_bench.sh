#!/usr/bin/env bash
# Undo against the apply it takes back, and apply with and without the
# journal: FILES pairs of 4 KiB files, one of each pair trashed by
# `orvalin-cli apply --trash`, then `orvalin-cli undo --last`.
#   bash bench/undo_bench.sh BUILD_DIR [FILES] [ROUNDS]
# Everything (tree, trash, journal, lock) lives in one temporary folder on
# /var/tmp; the user's own trash and state are never touched.
set -euo pipefail
BUILD=${1:?build folder}
FILES=${2:-10000}
ROUNDS=${3:-3}
CLI=$(realpath "$BUILD/src/cli/orvalin-cli")
WORK=$(mktemp -d /var/tmp/orvalin-undo-bench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export XDG_STATE_HOME=$WORK/state XDG_DATA_HOME=$WORK/data XDG_RUNTIME_DIR=$WORK/run XDG_CACHE_HOME=$WORK/cache
mkdir -p "$XDG_RUNTIME_DIR"

make_tree() {
  rm -rf "$WORK/tree" "$XDG_DATA_HOME/Trash"
  python3 - "$WORK/tree" "$FILES" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
for side in ("keep", "lose"):
    os.makedirs(os.path.join(root, side), exist_ok=True)
for i in range(count):
    data = (b"%08d" % i) * 512  # 4 KiB, one content per pair
    for side in ("keep", "lose"):
        with open(os.path.join(root, side, "f%06d.bin" % i), "wb") as f:
            f.write(data)
PY
}

seconds() { python3 -c 'import time; print(time.monotonic())'; }

make_tree
"$CLI" find --by contents --quiet --save-project "$WORK/p.orvproj" "$WORK/tree" > /dev/null
"$CLI" mark "$WORK/p.orvproj" --keep "in:$WORK/tree/keep" --quiet > /dev/null
cp "$WORK/p.orvproj" "$WORK/pristine.orvproj"

timed() {  # label command...: prints the seconds the command took
  local start end
  start=$(seconds)
  "$@" > /dev/null 2> "$WORK/err" || { cat "$WORK/err" >&2; exit 1; }
  end=$(seconds)
  python3 -c "print('%.3f' % ($end - $start))"
}

printf '| round | apply --trash, journal | undo --last | undo/apply | apply --trash, no journal | journal cost |\n'
printf '|---|---|---|---|---|---|\n'
for round in $(seq "$ROUNDS"); do
  cp "$WORK/pristine.orvproj" "$WORK/p.orvproj"
  sync
  with=$(timed "$CLI" apply "$WORK/p.orvproj" --trash --quiet)
  undo=$(timed "$CLI" undo --last --quiet)
  [ "$(ls "$WORK/tree/lose" | wc -l)" -eq "$FILES" ] || { echo "undo left files out" >&2; exit 1; }
  cp "$WORK/pristine.orvproj" "$WORK/p.orvproj"
  sync
  # A state folder that cannot be made: the journal is off, the apply goes on.
  without=$(XDG_STATE_HOME=$WORK/p.orvproj/none timed "$CLI" apply "$WORK/p.orvproj" --trash --quiet)
  make_tree
  python3 -c "
w, u, n = $with, $undo, $without
print('| %d | %.2f s | %.2f s | %.2f | %.2f s | %+.1f %% |' % ($round, w, u, u / w, n, 100 * (w - n) / n))"
done
