#!/usr/bin/env bash
# Configures and builds as a user without GoogleTest and Google Benchmark
# would (warnings as errors all the same), checks that CMake names the
# targets it skipped, that the program and the log generator were built, and
# that the install lays out its files.
#   ZEDO_NOTEST_BUILD_DIR  build folder (default: build-notests)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${ZEDO_NOTEST_BUILD_DIR:-build-notests}
jobs=${ZEDO_JOBS:-$(nproc)}

log=$(mktemp "${TMPDIR:-/tmp}/zedo-notests.XXXXXX")
prefix=$(mktemp -d "${TMPDIR:-/tmp}/zedo-prefix.XXXXXX")
trap 'rm -rf "$log" "$prefix"' EXIT

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DZEDO_WERROR=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$log" 2>&1 ||
  { cat "$log"; exit 1; }
for target in zedostats_tests zedostats_bench; do
  grep -q "skipped the targets.*$target" "$log" || { cat "$log"; echo "build_without_tests.sh: CMake did not say that it skipped $target" >&2; exit 1; }
done
cmake --build "$dir" -j "$jobs"
for program in zedostats zedo_genlog; do
  [ -x "$dir/$program" ] || { echo "build_without_tests.sh: $dir/$program was not built" >&2; exit 1; }
done
[ ! -e "$dir/zedostats_tests" ] || { echo "build_without_tests.sh: the tests were built without GoogleTest?" >&2; exit 1; }

cmake --install "$dir" --prefix "$prefix" >/dev/null
for file in bin/zedostats share/zedostats/headers/ZedoStatsHead.html share/man/man1/zedostats.1 \
  share/doc/zedostats/README.md share/doc/zedostats/docs/setup.md; do
  [ -f "$prefix/$file" ] || { echo "build_without_tests.sh: the install has no $file" >&2; exit 1; }
done
"$prefix/bin/zedostats" --version
echo "build_without_tests.sh: program, log generator and install built without the test libraries"
