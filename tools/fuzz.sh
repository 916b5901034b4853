#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang and gives each a short
# run from a seed corpus made from the example log, the default templates and
# a sample zo.cfg. Fails when a target finds a crash, a leak, a timeout or a
# broken invariant; the input that did it is kept and named.
#   ZEDO_FUZZ_SECONDS    seconds per target (default 5)
#   ZEDO_FUZZ_SEED       libFuzzer's random seed (default 1, so that a run can be
#                        repeated; 0 lets libFuzzer pick one)
#   ZEDO_FUZZ_BUILD_DIR  build folder (default: build-fuzz)
#   ZEDO_FUZZ_OUT        folder for corpora and findings (default: a temporary one,
#                        removed unless something was found)
#   ZEDO_FUZZ_TARGETS    targets to run (default: all)
#   usage: tools/fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
secs=${ZEDO_FUZZ_SECONDS:-5}
seed=${ZEDO_FUZZ_SEED:-1}
build=${ZEDO_FUZZ_BUILD_DIR:-build-fuzz}
targets=${ZEDO_FUZZ_TARGETS:-"frag_line log_reader config template run journal archive"}
cxx=${ZEDO_FUZZ_CXX:-clang++}
# what the libraries keep for the life of the process is no finding (tools/lsan.supp)
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0

command -v "$cxx" >/dev/null || { echo "fuzz.sh: $cxx not found" >&2; exit 1; }
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${ZEDO_JOBS:-$(nproc)}"
build=$(cd "$build" && pwd)

keep=${ZEDO_FUZZ_OUT:+yes}
out=${ZEDO_FUZZ_OUT:-$(mktemp -d "${TMPDIR:-/tmp}/zedo-fuzz.XXXXXX")}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# ---- seed corpora ----
log=example/example.log
sample=$out/sample.log
if [ -s "$log" ]; then
  cp "$log" "$sample"
else
  # Without the bundled example, a few lines of the same shape.
  {
    echo "Log: Log file open, 10/05/98 12:00:00"
    echo "ScriptLog: F/19981005120012/DM-Deck16/Alice/Bob/Shot/Minigun/Minigun/0/0/12/34/None/None/"
    echo "ScriptLog: F/19981005120105/DM-Deck16/Bob/Bob/Exploded/Eightball/Eightball/0/1/0/0/None/JumpBoots/"
    echo "ScriptLog: F/19981005121010/DM-Morpheus/Carol/Alice/Decapitated/UnrealI.FlakCannon/Botpack.Rifle/1/0/3/4/None/Amplifier/"
    echo "ScriptLog: F/19981005121111/DM-Morpheus/alice/Carol/Shredded/Razorjack/GESBioRifle/0/0/0/0/VoiceBox/Dampener/"
    echo "Log: something else"
  } > "$sample"
fi

seed() {  # seed <target> <name> : writes standard input as one seed
  mkdir -p "$out/corpus/$1"
  cat > "$out/corpus/$1/$2"
}

rm -rf "$out/corpus"
tagged=$out/tagged.txt
awk '/ScriptLog: F\// && n++ < 60' "$sample" > "$tagged"
n=0
while IFS= read -r line; do
  printf '\001%s\n' "$line" | seed frag_line "raw$n"
  printf '\002%s' "${line#*ScriptLog: F/}" | seed frag_line "fields$n"
  n=$((n + 1))
done < "$tagged"

lines=$(wc -l < "$sample")
mid=$(( lines / 2 ))
lines_of() {  # lines_of <first> <count> <file>
  sed -n "$1,$(($1 + $2 - 1))p" "$3"
}
# The log reader reads in chunks of a few hundred bytes: inputs of a few
# kilobytes cross many chunk ends and keep it at over 1,000 runs a second.
lines_of 1 20 "$sample" | seed log_reader head
lines_of "$mid" 20 "$sample" | seed log_reader middle
lines_of $((lines > 20 ? lines - 19 : 1)) 20 "$sample" | seed log_reader tail
lines_of 1 20 "$sample" | sed 's/$/\r/' | seed log_reader crlf
{ lines_of 1 20 "$tagged"; lines_of 1 1 "$tagged" | sed 's|/None/|/None|'; lines_of 1 1 "$tagged" | sed 's|/None/|/None//|'; } |
  seed log_reader slashes
{ lines_of 1 5 "$tagged"; printf 'ScriptLog: F/%0300d/\n' 7; lines_of 6 5 "$tagged"; } | seed log_reader long
# Compressed logs, whole and cut short, for the decoders and their errors.
for z in gzip zstd bzip2 xz; do
  command -v "$z" >/dev/null || continue
  lines_of 1 20 "$sample" | "$z" -c > "$out/whole.$z"
  seed log_reader "$z" < "$out/whole.$z"
  head -c "$(( $(wc -c < "$out/whole.$z") * 2 / 3 ))" "$out/whole.$z" | seed log_reader "$z-cut"
  rm -f "$out/whole.$z"
done
lines_of 1 80 "$sample" | seed run head
lines_of "$mid" 80 "$sample" | seed run middle
lines_of 1 3 "$tagged" | seed run three
# More players than get pages (90) and than are ranked (24).
awk 'BEGIN { for (i = 0; i < 130; i++)
  printf "ScriptLog: F/19981005%02d%02d00/DM-Map%d/P%d/P%d/Shot/Minigun/Rifle/0/%d/0/0/None/None/\n",
    12 + int(i / 60), i % 60, int(i / 40), i, (i * 7 + 3) % 130, i % 2 }' | seed run many

printf 'set path ./\nset core ZedoStats\nset head ZedoStats\nset dir headers/\nset pldir players/\nset NoOfDaysRanked 7\n' |
  seed config defaults
printf '// site\n\nset core   My Stats   \n  set dir  tmpl/ // x\nset NoOfDaysRanked abc\n#set path /x/\n' | seed config mixed
printf 'set path \nset pldir p/\r\nset head H' | seed config edges

n=0
for t in headers/*.html; do
  [ -f "$t" ] || continue
  { printf '\000'; cat "$t"; } | seed template "plain$n"
  { printf '\006'; cat "$t"; } | seed template "ranked$n"
  n=$((n + 1))
done
printf '\001<html>\n<!--Zedo PlayerName -->\n<!--Zedo TablePlFragsDeaths\n<!--Zedo  Players\n<!--Zedo \n</html>' |
  seed template markers

printf 'zedostats journal 1\nby vm 42\nin ./players/\n.zedo-vm-42-aB3dE6 ZedoStatsPlayer0.html\nin ./\n.zedo-vm-42-xY9zQ1 My%%20Stats.html\nend\n' |
  seed journal two-folders
printf 'zedostats journal 1\nby vm 42\nin /etc/\n.zedo-vm-42-aaaaaa passwd\nin ./\n.zedo-vm-42-aaaaaa ..%%2Fx\nend\n' |
  seed journal hostile

# A segment as blocks (kind 0; then type, count, length and bytes): its
# information, one name, one frag line, its tail.
printf '\000\000\000\001\000\001\001\004\003abc\002\001\016\001\002\001\002\001\000\001\000\001\000\001\000\000\000\000\003\000\003\001\001\000' |
  seed archive segment-blocks

# ---- runs ----
dict_of() {
  case $1 in
    frag_line | log_reader | run) echo fuzz/log.dict ;;
    config) echo fuzz/config.dict ;;
    template) echo fuzz/template.dict ;;
    journal) echo fuzz/journal.dict ;;
    archive) echo fuzz/archive.dict ;;
  esac
}

max_len_of() {
  case $1 in
    log_reader) echo 4096 ;;
    *) echo 0 ;;  # libFuzzer's choice
  esac
}

failed=()
for t in $targets; do
  echo "== fuzz_$t: ${secs}s"
  mkdir -p "$out/corpus/$t" "$out/findings"
  if ! (cd "$out" && "$build/fuzz_$t" -max_total_time="$secs" -seed="$seed" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -max_len="$(max_len_of "$t")" -dict="$root/$(dict_of "$t")" -artifact_prefix="$out/findings/$t-" \
      "$out/corpus/$t" > "$out/$t.log" 2>&1); then
    failed+=("$t")
    tail -n 40 "$out/$t.log"
  fi
  grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|Done )' "$out/$t.log" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in: ${failed[*]}" >&2
  ls -l "$out/findings" >&2 || true
  echo "Reproduce: $build/fuzz_<target> <finding file>   (kept in $out)" >&2
  exit 1
fi
echo "fuzz.sh: no findings in: $targets"
[ -n "$keep" ] || rm -rf "$out"
