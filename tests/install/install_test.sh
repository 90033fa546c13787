#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed tree:
# every file in its place, the desktop files through their validators (where
# installed), the bash completion through bash itself.
# Usage: install_test.sh BUILD_DIR WITH_GUI(ON|OFF) DOCDIR
set -euo pipefail
build=$1
with_gui=$2
docdir=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

id=org.orvalin.Orvalin
expected=(
  bin/orvalin-cli
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/mime/packages/$id.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/man/man1/orvalin.1
  share/man/man1/orvalin-cli.1
  $docdir/manual.html
  share/bash-completion/completions/orvalin-cli
)
[ "$with_gui" = ON ] && expected+=(bin/orvalin)
if command -v rsvg-convert >/dev/null; then
  for size in 16 22 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
fi
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || fail "missing $file"
done

"$prefix/bin/orvalin-cli" --version | grep -q '^orvalin-cli [0-9]' || fail "orvalin-cli --version"
if [ "$with_gui" = ON ]; then
  "$prefix/bin/orvalin" --version | grep -q '^orvalin [0-9]' || fail "orvalin --version"
fi

# The manual names every command and option --help does.
while read -r option; do
  grep -qF -- "${option//-/\\-}" "$prefix/share/man/man1/orvalin-cli.1" || fail "man page lacks $option"
  grep -q -- "$option" "$prefix/$docdir/manual.html" || fail "HTML manual lacks $option"
done < <("$prefix/bin/orvalin-cli" find --help | grep -o -- '^  --[a-z-]*' | tr -d ' ')

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
else
  echo "desktop-file-validate not installed: skipped"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null || fail "appstreamcli validate"
else
  echo "appstreamcli not installed: skipped"
fi
if command -v man >/dev/null && man --help 2>&1 | grep -q -- '--warnings'; then
  warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/orvalin-cli.1" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail "man page warnings: $warnings"
fi

complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _orvalin_cli; echo "${COMPREPLY[*]}"' \
    _ "$prefix/share/bash-completion/completions/orvalin-cli" "$@"
}
[ "$(complete_words orvalin-cli fi)" = find ] || fail "completion of 'orvalin-cli fi'"
[ "$(complete_words orvalin-cli project sh)" = show ] || fail "completion of 'orvalin-cli project sh'"
[ "$(complete_words orvalin-cli find --algorithm RIPE-MD16)" = RIPE-MD160 ] || fail "completion of an algorithm name"
[ "$(complete_words orvalin-cli find --sa)" = --save-project ] || fail "completion of a find option"

if ((failures)); then
  echo "$failures problem(s)" >&2
  exit 1
fi
echo "installed tree complete"
