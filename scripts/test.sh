#!/usr/bin/env bash
# Installs what is missing, checks the C++ formatting, builds everything and
# runs every test: the whole suite, the core suites again under AddressSanitizer and UBSan,
# and each fuzz target for a short while. The sanitizer build is made with clang and also
# holds the fuzz targets, so the core is compiled twice, not three times.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== formatting"
bash scripts/check-format.sh

echo "== build and test"
# -O1 without debug information: the tests need the code checked, not fast or
# debuggable, and it compiles faster than -O2 -g.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_C_FLAGS=-O1
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== core tests under AddressSanitizer and UBSan"
# Line tables only: enough for the sanitizers' stack traces.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
  -DCMAKE_C_FLAGS="-O1 -gline-tables-only" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DORVALIN_SANITIZE=ON -DORVALIN_BUILD_FUZZ=ON -DORVALIN_BUILD_GUI=OFF
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== fuzz targets"
bash scripts/fuzz.sh "${FUZZ_SECONDS:-10}" build-sanitize
echo "== all passed in $((SECONDS / 60)) min $((SECONDS % 60)) s"
