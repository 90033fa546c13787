#!/bin/bash
# Whole-file CRC32 and CRC32B through orvalin-cli hash against `dd bs=1M` reading
# the same page-cached file, as whole processes (hyperfine).
#   bench/hash_file_bench.sh [BUILD_DIR] [SIZE_MIB]
# BUILD_DIR: Release with orvalin-cli built; this script builds nothing.
# The file is made twice: once with 4 KiB writes (its page cache stays in
# 4 KiB pages) and once with 8 MiB writes (large folios), since mapped reads
# depend on how the kernel holds the file.
set -euo pipefail
build=${1:-build-bench}
size_mib=${2:-1024}
cli="$build/src/cli/orvalin-cli"
file=$(mktemp /tmp/orvalin-hash-file-bench.XXXXXX)
trap 'rm -f "$file"' EXIT
for block in 4K 8M; do
  rm -f "$file"
  count=$((size_mib * 1024 * 1024 / $(numfmt --from=iec "$block")))
  dd if=/dev/urandom of="$file" bs="$block" count="$count" status=none
  cat "$file" > /dev/null
  echo "== $size_mib MiB written in $block blocks =="
  hyperfine -N -w 3 -r 20 -n dd "dd if=$file of=/dev/null bs=1M" \
    -n CRC32 "$cli hash $file" -n CRC32B "$cli hash --algorithm CRC32B $file"
done
