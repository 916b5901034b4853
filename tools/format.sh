#!/usr/bin/env bash
# Formats the C++ sources with clang-format and the house style of
# .clang-format; with --check, lists the files that are not formatted and
# exits 1 when there are any, changing nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "format.sh: needs clang-format (Debian: apt-get install clang-format)" >&2; exit 2; }
mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' \
  'fuzz/*.cpp' 'fuzz/*.h' 'tools/genlog/*.cpp' 'tools/genlog/*.h')
if [ "${1:-}" = "--check" ]; then
  status=0
  for f in "${files[@]}"; do
    if ! clang-format --dry-run -Werror "$f" >/dev/null 2>&1; then
      echo "$f"
      status=1
    fi
  done
  exit $status
fi
clang-format -i "${files[@]}"
