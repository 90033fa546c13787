#!/usr/bin/env bash
# Runs each libFuzzer target for a while (seconds: first argument, default 20)
# over its seed corpus and the regression fixtures in fuzz/corpus/<target>/.
# The targets come from BUILD_DIR (second argument) when given, a build made
# with -DORVALIN_BUILD_FUZZ=ON (the test script's sanitizer build); otherwise
# they are built with clang in build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=${2:-}
if [ -z "$build" ]; then
  build=build-fuzz
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER=clang -DORVALIN_BUILD_FUZZ=ON -DORVALIN_BUILD_TESTS=OFF -DORVALIN_BUILD_GUI=OFF
fi
cmake --build "$build" -j "$(nproc)"
shopt -s nullglob
targets=("$build"/fuzz/*_fuzz)
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets in $build"
  exit 1
fi
for target in "${targets[@]}"; do
  name=$(basename "$target")
  seeds="fuzz/corpus/$name"
  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds/." "$work/"
  echo "-- $name (${seconds}s)"
  "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "$work" 2>&1 | tail -n 4
  rm -rf "$work"
done
echo "fuzz: ${#targets[@]} targets ran without a finding"
