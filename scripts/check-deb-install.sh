#!/usr/bin/env bash
# Builds the Debian package and installs it on a fresh Debian 12 "bookworm":
# a debootstrap system made once in FOLDER/base (outside the repository) and
# copied to FOLDER/run for every check, so each install starts clean. There
# `apt-get install ./orvalin_*.deb` must pull the runtime libraries alone
# (recommended packages left out, to prove the dependencies suffice), and
# both programs must start. Needs root (debootstrap, chroot) and the Debian
# mirror; not part of the test run.
# Usage: sudo scripts/check-deb-install.sh [FOLDER]   (default /var/tmp/orvalin-deb-root)
#   SKIP_BUILD=1 reuses build-deb/orvalin_*.deb; DEBIAN_MIRROR overrides the mirror.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
folder="$(realpath -m "${1:-/var/tmp/orvalin-deb-root}")"
case "$folder/" in
  "$repo"/*) echo "check-deb-install: $folder lies inside the repository" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "check-deb-install: needs root (debootstrap, chroot)" >&2; exit 2; }

# The mirror this machine's apt uses, else Debian's own.
mirror="${DEBIAN_MIRROR:-$(grep -rhoE 'https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null |
  head -n1 | tr -d ' ' || true)}"
mirror="${mirror:-http://deb.debian.org/debian}"

if [ "${SKIP_BUILD:-0}" != 1 ]; then
  bash "$repo/scripts/build-deb.sh"
fi
debs=("$repo"/build-deb/orvalin_*.deb)
[ -f "${debs[0]}" ] || { echo "check-deb-install: no package in build-deb/" >&2; exit 1; }
deb="${debs[-1]}"

echo "== package $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Architecture Installed-Size Depends Recommends
# Nothing needed only for building may be asked for.
if dpkg-deb --field "$deb" Depends | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//' |
  grep -xE -- '.*-dev|cmake|ninja-build|(g\+\+|gcc|clang|cpp)(-[0-9]+)?|make|dpkg-dev|build-essential'; then
  echo "check-deb-install: the package depends on build tools" >&2
  exit 1
fi

base="$folder/base"
run="$folder/run"
if [ ! -x "$base/usr/bin/apt-get" ] || ! grep -q 'VERSION_ID="12"' "$base/etc/os-release" 2>/dev/null; then
  command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
  rm -rf "$base"
  mkdir -p "$folder"
  echo "== debootstrap bookworm from $mirror into $base"
  debootstrap --variant=minbase bookworm "$base" "$mirror" >"$folder/debootstrap.log" 2>&1 ||
    { tail -n 20 "$folder/debootstrap.log" >&2; exit 1; }
fi

cleanup() {
  local mount
  for mount in "$run/dev/pts" "$run/proc"; do
    if mountpoint -q "$mount"; then umount "$mount" || umount -l "$mount" || true; fi
  done
  # Never remove through a mount still in place (the host's /dev/pts).
  if mountpoint -q "$run/dev/pts" || mountpoint -q "$run/proc"; then
    echo "check-deb-install: $run still has mounts, left in place" >&2
    return
  fi
  rm -rf --one-file-system "$run"
}
trap cleanup EXIT
cleanup
cp -a "$base" "$run"
# What a freshly installed Debian 12 fetches from: the release, its updates, security.
security="${mirror%/debian}/debian-security"
[ "$security" != "$mirror/debian-security" ] || security=http://deb.debian.org/debian-security
cat >"$run/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
EOF
cp /etc/resolv.conf "$run/etc/resolv.conf"
mount -t proc proc "$run/proc"
mount --bind /dev/pts "$run/dev/pts"  # apt's terminal log
cp "$deb" "$run/tmp/"
in_root() { chroot "$run" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

echo "== apt-get install ./$(basename "$deb") on a fresh Debian $(cat "$run/etc/debian_version")"
in_root apt-get update -qq
if ! in_root sh -c "cd /tmp && apt-get install -y -q --no-install-recommends ./$(basename "$deb")" >"$folder/apt-install.log" 2>&1; then
  tail -n 30 "$folder/apt-install.log" >&2
  echo "check-deb-install: apt-get install failed (whole log: $folder/apt-install.log)" >&2
  exit 1
fi
grep -E '^(Need to get|After this operation|[0-9]+ upgraded)' "$folder/apt-install.log" || true
in_root dpkg-query -W -f='installed ${Package} ${Version}, Installed-Size ${Installed-Size} KiB\n' orvalin

failures=0
check() {
  local name=$1
  shift
  echo "== $name"
  if ! in_root "$@"; then
    echo "FAIL: $name" >&2
    failures=$((failures + 1))
  fi
}
check "orvalin-cli --help" orvalin-cli --help
check "orvalin-cli --version" orvalin-cli --version
check "orvalin --version" env QT_QPA_PLATFORM=offscreen orvalin --version
# A real start of the window (offscreen): the Qt libraries and the platform
# plugin load, the main window opens, takes its picture and closes.
check "orvalin starts offscreen" sh -c 'd=$(mktemp -d) && cd "$d" &&
  XDG_DATA_HOME="$d/data" XDG_CONFIG_HOME="$d/config" XDG_CACHE_HOME="$d/cache" ORVALIN_SCREENSHOT_DIR="$d/shots" \
    QT_QPA_PLATFORM=offscreen timeout 120 orvalin 2>"$d/log" && test -s "$d/shots/result.png" ||
  { cat "$d/log" >&2; exit 1; }'
check "the manual page reads" sh -c 'test -s /usr/share/man/man1/orvalin-cli.1.gz || test -s /usr/share/man/man1/orvalin-cli.1'
# A desktop's MIME and menu databases take the files in (through those
# packages' own dpkg triggers: the package needs no maintainer scripts).
in_root apt-get install -y -qq --no-install-recommends shared-mime-info desktop-file-utils >/dev/null
check "the project MIME type is registered" grep -q 'orvproj' /usr/share/mime/globs2
check "the desktop entry handles project files" grep -q 'application/x-orvalin-project=org.orvalin.Orvalin.desktop' \
  /usr/share/applications/mimeinfo.cache
check "apt-get remove" sh -c 'apt-get remove -y -qq orvalin >/dev/null'

if ((failures)); then
  echo "check-deb-install: $failures check(s) failed" >&2
  exit 1
fi
echo "check-deb-install: the package installs and runs on a fresh Debian 12"
