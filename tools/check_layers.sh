#!/usr/bin/env bash
# Checks the order of layers that HACKING.md gives: a file in src/LAYER/ may
# include headers of its own layer and of the layers below it, never of a
# layer above. Also checks that no file name repeats in src/. Exits 1 and
# lists what breaks a rule.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(base model input reader archive config publish stats tables cards site main)
rank() {
  local i
  for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}
# The sources: git's list in a checkout, else every file in src/.
sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files 'src/*.cpp' 'src/*.h' | sort -u
  else
    find src -name '*.cpp' -o -name '*.h' | sort
  fi
}
status=0
while IFS= read -r file; do
  own=$(rank "$(echo "$file" | cut -d/ -f2)")
  if [ "$own" -lt 0 ]; then
    echo "$file: not in a layer's folder"
    status=1
    continue
  fi
  while IFS= read -r inc; do
    layer=${inc%%/*}
    r=$(rank "$layer")
    if [ "$r" -lt 0 ] || [ "$r" -gt "$own" ]; then
      echo "$file: includes $inc, of a higher layer or none"
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(sources)
dups=$(sources | xargs -n1 basename | sort | uniq -d)
if [ -n "$dups" ]; then
  echo "file names used twice in src/: $dups"
  status=1
fi
exit $status
