#!/usr/bin/env bash
# Builds the program and the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (the "asan" preset) and runs the whole test suite
# under them, leak checking included. Any report fails the run.
#   ZEDO_ASAN_BUILD_DIR  build folder (default: build-asan)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${ZEDO_ASAN_BUILD_DIR:-build-asan}
jobs=${ZEDO_JOBS:-$(nproc)}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# what the libraries keep for the life of the process (tools/lsan.supp)
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0

cmake --preset asan -B "$dir" -DZEDO_WERROR=ON
cmake --build "$dir" -j "$jobs"
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
