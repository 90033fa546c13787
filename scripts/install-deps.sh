#!/usr/bin/env bash
# Installs what building and testing Orvalin needs on Debian, when it is missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang clang-format-14 libclang-rt-14-dev libgtest-dev libbenchmark-dev qt6-base-dev libssl-dev zlib1g-dev
  libsqlite3-dev librsvg2-bin desktop-file-utils appstream bash-completion python3
  libvips-dev   # the similar-pictures search decodes through libvips (src/pictures)
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libchromaprint-dev  # similar music (src/music)
  liblmdb-dev   # LMDB only for bench/digest_store_bench, which compares it with SQLite
  liburing-dev)  # optional: batched small-file reads; without it files are read one by one
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
