#!/usr/bin/env bash
# Fails when a C++ file of the project is not laid out as .clang-format says,
# and names the files. Reformat with: scripts/check-format.sh --fix
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/dev/null; then
  echo "Not formatted (run scripts/check-format.sh --fix):"
  for file in "${files[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || echo "  $file"
  done
  exit 1
fi
echo "format: ${#files[@]} files as .clang-format says"
