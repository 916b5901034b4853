#!/usr/bin/env bash
# The site in a real browser: builds the example site (tools/example.sh), the
# same log with `set core Frags`, and a small site from a log with hostile and
# very long player names, then runs the interaction and chart tests of tools/browser/
# (Node's test runner driving Debian's Chromium through playwright-core, over
# an HTTP server on 127.0.0.1 that the test starts, with the accessibility
# checks of axe-core); the hostile site has its address (set siteurl), so its
# feed and its player cards are opened too.
#   ZEDO_SCREENSHOT_DIR  write example-main.png, example-phone.png and
#                        example-charts.png there
#                        (ZEDO_SCREENSHOT_DIR=docs refreshes the README's pictures)
#   ZEDO_CHROMIUM        the browser (default: chromium on PATH)
# Needs Debian's chromium package and Node.js with npm; runs `npm ci` in
# tools/browser when its node_modules is missing (playwright-core and
# axe-core: it downloads no browser).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

chromium=${ZEDO_CHROMIUM:-$(command -v chromium || true)}
if [ -z "$chromium" ]; then
  echo "browser_test.sh: needs Chromium (Debian: apt-get install chromium)" >&2
  exit 1
fi
command -v node >/dev/null && command -v npm >/dev/null || {
  echo "browser_test.sh: needs Node.js and npm" >&2
  exit 1
}
if [ ! -d tools/browser/node_modules/playwright-core ] || [ ! -d tools/browser/node_modules/axe-core ]; then
  (cd tools/browser && npm ci --no-audit --no-fund)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zedo-browser.XXXXXX")
trap 'rm -rf "$work"' EXIT

ZEDO_SITE="$work/example" tools/example.sh >/dev/null
binary=$root/build/zedostats
[ -x "$binary" ] || { echo "browser_test.sh: no program at $binary" >&2; exit 1; }

# A site folder laid out like the example's, with the shipped design.
lay_out() {
  mkdir -p "$1/players" "$1/headers"
  cp headers/*.html headers/*.css headers/*.js "$1/headers/"
}
run_in() {
  local dir=$1 log=$2
  (cd "$dir" && "$binary" "$log" > console.txt) || {
    echo "browser_test.sh: no site in $dir:" >&2
    tail -n 20 "$dir/console.txt" >&2
    exit 1
  }
}

# The example log with the pages renamed and the player pages named after
# the players: every link must follow, those to and within the sites of two
# periods too (a player page to the same player's page there).
lay_out "$work/frags"
printf 'set core Frags\nset period day 1\nset period week 7\nset PlayerPages byname\n' > "$work/frags/zo.cfg"
run_in "$work/frags" "$root/example/example.log"

# The example log with pages for the 12 most active players only, the
# compact pages turned off: the search finds the others through its index.
lay_out "$work/few"
printf 'set MaxPlayers 12\nset CompactPages 0\n' > "$work/few/zo.cfg"
run_in "$work/few" "$root/example/example.log"

# The same with a compact page for every player past the 12 and the player
# lists in pages of 300 (the list of a busy server's month): the first view
# of the names page, the search's first answer, the compact pages.
lay_out "$work/every"
echo "set MaxPlayers 12" > "$work/every/zo.cfg"
run_in "$work/every" "$root/example/example.log"

# Hostile names (a slash ends a field, so no name can hold a closing tag), a
# Latin-1 name, a name with the byte that windows-1252 reads as the euro
# sign, and a name of 100 characters without a space.
lay_out "$work/hostile"
long=$(printf 'TheLongest%.0s' 1 2 3 4 5 6 7 8 9 10)
names=('<script>alert(1)' '<img src=x onerror=alert(1)>' 'Tom & Jerry' "\"Quoted\" 'Name'"
       "$(printf 'Jos\xe9 M\xfcller')" "$(printf 'Cash\x80Money')" "$long")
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
# with its address: the feed and the player cards
echo "set siteurl https://stats.example.org/hostile" > "$work/hostile/zo.cfg"
run_in "$work/hostile" hostile.log

screenshots=${ZEDO_SCREENSHOT_DIR:-}
[ -z "$screenshots" ] || screenshots=$(mkdir -p "$screenshots" && cd "$screenshots" && pwd)

cd tools/browser
log=$root/example/example.log
ZEDO_CHROMIUM=$chromium ZEDO_SITES="$work/example:$work/frags:$work/few:$work/every" ZEDO_LOGS="$log:$log:$log:$log" \
  ZEDO_HOSTILE="$work/hostile" \
  ZEDO_SCREENSHOTS=$screenshots node --test --test-reporter=spec site.test.js charts.test.js
