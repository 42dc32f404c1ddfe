#!/usr/bin/env bash
# Checks that every C++ source follows .clang-format (clang-format 14, as
# tools/deps.sh installs it); "tools/format.sh --fix" reformats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format-14 -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  clang-format-14 "$f" | cmp -s - "$f" || bad+=("$f")
done
[ ${#bad[@]} -eq 0 ] && exit 0
echo "format: ${#bad[@]} file(s) differ from .clang-format (tools/format.sh --fix mends them):" >&2
printf '  %s\n' "${bad[@]}" >&2
exit 1
