#!/usr/bin/env bash
# Fails when a C or C++ file of the project is not in the house style of .clang-format.
set -uo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 1; }
status=0
while IFS= read -r file; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || { echo "not formatted: $file"; status=1; }
done < <(find game platform tests tools fuzz bench -name '*.cpp' -o -name '*.h' | sort)
exit $status
