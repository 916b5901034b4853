#!/usr/bin/env bash
# Finds the Debian packages that a build still lacks and installs them.
#
#   tools/setup.sh [GROUP]...
#
# Groups (default: program):
#   program  what the program needs: the compiler, CMake and make, pkg-config,
#            the name hash (xxHash), the compression libraries, nlohmann's
#            JSON, Abseil's hash map, cairo, libpng and the DejaVu fonts
#            (the player cards)
#   tests    the program's group, GoogleTest, Google Benchmark and Python's
#            jsonschema for Debian's python3 (the tests check stats.json
#            against its schema with that interpreter, whatever python3
#            comes first on the PATH)
#   extras   what only CI and the optional checks need: clang with its fuzzer
#            runtime, chromium, and Node.js with npm for the browser test
#
# A package is asked for only when its command or header is missing. As root,
# the missing packages are installed with apt-get (after apt-get update);
# otherwise the one apt-get line to run is printed and the status is 1.
#   ZEDO_SETUP_INCLUDE  the folder of the headers (default: /usr/include)
#   ZEDO_SETUP_SHARE    the folder of the fonts' folder (default: /usr/share)
#   ZEDO_PYTHON         the interpreter that the tests run (default:
#                       /usr/bin/python3, Debian's, which python3-jsonschema
#                       serves); tools/test.sh hands the same one to the build
set -euo pipefail
include=${ZEDO_SETUP_INCLUDE:-/usr/include}
share=${ZEDO_SETUP_SHARE:-/usr/share}
python=${ZEDO_PYTHON:-/usr/bin/python3}

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(program)

need=()
want() { need+=("$@"); }
header() { [ -f "$include/$1" ] || want "$2"; }
command_or() { command -v "$1" >/dev/null 2>&1 || want "$2"; }

program_group() {
  command_or g++ g++
  command_or cmake cmake
  command_or make make
  command_or pkg-config pkg-config
  header xxhash.h libxxhash-dev
  header zlib.h zlib1g-dev
  header zstd.h libzstd-dev
  header bzlib.h libbz2-dev
  header lzma.h liblzma-dev
  header nlohmann/json.hpp nlohmann-json3-dev
  header absl/container/flat_hash_map.h libabsl-dev
  header cairo/cairo.h libcairo2-dev
  header png.h libpng-dev
  [ -f "$share/fonts/truetype/dejavu/DejaVuSans.ttf" ] || want fonts-dejavu-core
}

tests_group() {
  program_group
  header gtest/gtest.h libgtest-dev
  header benchmark/benchmark.h libbenchmark-dev
  command_or xmllint libxml2-utils
  # The interpreter itself, never the first python3 on the PATH: that may be
  # another one (pyenv, a virtual environment) that the package does not serve.
  [ -x "$python" ] && "$python" -c 'import jsonschema' >/dev/null 2>&1 || want python3-jsonschema
}

extras_group() {
  # The fuzz targets: clang and the fuzzer runtime of its version.
  if command -v clang++ >/dev/null 2>&1; then
    local rt
    rt=$(clang++ -print-runtime-dir 2>/dev/null || true)
    if [ ! -f "$rt/libclang_rt.fuzzer-x86_64.a" ]; then
      want "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
    fi
  else
    want clang libclang-rt-14-dev
  fi
  # The browser test: Debian's chromium, and Node.js with npm for its driver
  # (a node or npm installed otherwise is fine).
  command_or chromium chromium
  command_or node nodejs
  command_or npm npm
}

for group in "${groups[@]}"; do
  case $group in
    program) program_group ;;
    tests) tests_group ;;
    extras) extras_group ;;
    *)
      echo "tools/setup.sh: unknown group: $group (program, tests or extras)" >&2
      exit 2
      ;;
  esac
done

# Each package once, in the order first asked for.
packages=()
for p in ${need[@]+"${need[@]}"}; do
  case " ${packages[*]-} " in *" $p "*) ;; *) packages+=("$p") ;; esac
done
[ ${#packages[@]} -gt 0 ] || exit 0

line="apt-get update && apt-get install -y ${packages[*]}"
if [ "${EUID:-$(id -u)}" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
  echo "tools/setup.sh: missing: ${packages[*]}" >&2
  echo "Install them as root (Debian or Ubuntu), then run this again:" >&2
  echo "  $line" >&2
  exit 1
fi
echo "tools/setup.sh: installing ${packages[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q "${packages[@]}"
