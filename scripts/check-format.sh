#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ file differs from the root
# .clang-format. Version 14 only: another version formats some lines otherwise.
# Fix with: clang-format-14 -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.cc' '*.hpp' '*.c')
else  # an unpacked source archive
  mapfile -t files < <(find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
if report=$(clang-format-14 --dry-run --Werror "${files[@]}" 2>&1); then
  echo "All ${#files[@]} C++ files are formatted."
  exit 0
fi
echo "Not formatted as .clang-format says (clang-format-14 -i FILE... fixes them):"
grep -oE '^[^:]+:[0-9]+:[0-9]+: (warning|error)' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /'
exit 1
