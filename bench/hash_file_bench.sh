#!/bin/bash
# Whole-file CRC32 and CRC32B through orvalin-cli hash against `dd bs=1M` reading
# the same page-cached file, as whole processes (hyperfine).
#   bench/hash_file_bench.sh [BUILD_DIR] [SIZE_MIB] [FOLDERS]
# BUILD_DIR: Release with orvalin-cli built; this script builds nothing.
# FOLDERS: where the file is made, default "/tmp /dev/shm" (a disk file system
# and tmpfs; `df -T` says which is which).
# The file is made twice in each: once with 4 KiB writes (its page cache stays
# in 4 KiB pages) and once with 8 MiB writes (large folios where the file
# system has them), since reads depend on how the kernel holds the file.
set -euo pipefail
build=${1:-build-bench}
size_mib=${2:-1024}
folders=${3:-/tmp /dev/shm}
cli="$build/src/cli/orvalin-cli"
file=""
trap 'rm -f "$file"' EXIT
for folder in $folders; do
  file=$(mktemp "$folder/orvalin-hash-file-bench.XXXXXX")
  for block in 4K 8M; do
    rm -f "$file"
    count=$((size_mib * 1024 * 1024 / $(numfmt --from=iec "$block")))
    dd if=/dev/urandom of="$file" bs="$block" count="$count" status=none
    cat "$file" > /dev/null
    echo "== $size_mib MiB in $folder ($(df --output=fstype "$folder" | tail -1)) written in $block blocks =="
    hyperfine -N -w 3 -r 20 -n dd "dd if=$file of=/dev/null bs=1M" \
      -n CRC32 "$cli hash $file" -n CRC32B "$cli hash --algorithm CRC32B $file"
  done
  rm -f "$file"
done
