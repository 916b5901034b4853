#!/usr/bin/env bash
# Installs what the build and the tests lack (tools/setup.sh), checks the
# order of layers, then builds the program and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh tests
tools/check_layers.sh
# The tests run the interpreter that setup.sh checked.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZEDO_WERROR=ON -DZEDO_PYTHON="${ZEDO_PYTHON:-/usr/bin/python3}"
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"
