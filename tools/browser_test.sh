#!/usr/bin/env bash
# The site in a real browser: builds the example site (tools/example.sh) and a
# small site from a log with hostile player and map names, opens both from
# disk in headless Chromium and checks what a visitor sees
# (tools/browser_check.py). Takes a screenshot of the example's main page
# (ZEDO_SCREENSHOT=docs/example-main.png refreshes the README's picture).
# Needs Debian's chromium package (apt-get install chromium); installs nothing.
#   ZEDO_SITE  the folder tools/example.sh writes the example into (default: site)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
site=${ZEDO_SITE:-site}
screenshot=${ZEDO_SCREENSHOT:-}

chromium=$(command -v chromium || true)
if [ -z "$chromium" ]; then
  echo "browser_test.sh: needs Chromium (Debian: apt-get install chromium)" >&2
  exit 1
fi
command -v python3 >/dev/null || { echo "browser_test.sh: needs python3" >&2; exit 1; }

tools/example.sh
binary=${ZEDO_BINARY:-$root/build/zedostats}
[ -x "$binary" ] || { echo "browser_test.sh: no program at $binary" >&2; exit 1; }

# A site from hostile names, built the same way in a folder of its own.
work=$(mktemp -d "${TMPDIR:-/tmp}/zedo-browser.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/hostile/players" "$work/hostile/headers"
cp headers/*.html "$work/hostile/headers/"
# A slash ends a field, so no name can hold a closing tag.
names=('<script>alert(1)' '<img src=x onerror=alert(1)>' 'Tom & Jerry' "\"Quoted\" 'Name'"
       "$(printf 'Jos\xe9 M\xfcller')")
map='DM-<b>Bold<b>&"x"'
{
  echo "Log: Log file open"
  t=0
  for v in "${names[@]}"; do
    for k in "${names[@]}"; do
      [ "$v" = "$k" ] && continue
      m=DM-Deck16
      [ $((t % 3)) -eq 0 ] && m=$map
      printf 'ScriptLog: F/19981005%02d%02d00/%s/%s/%s/Shot/Minigun/FlakCannon/0/0/0/0/None/None/\n' \
        $((20 + t / 60)) $((t % 60)) "$m" "$v" "$k"
      t=$((t + 1))
    done
  done
} > "$work/hostile/hostile.log"
(cd "$work/hostile" && "$binary" hostile.log > console.txt) || {
  echo "browser_test.sh: the hostile log did not give a site:" >&2
  tail -n 20 "$work/hostile/console.txt" >&2
  exit 1
}

python3 tools/browser_check.py --chromium "$chromium" --site "$site" --hostile "$work/hostile" \
  --screenshot "${screenshot:-$work/example-main.png}"
