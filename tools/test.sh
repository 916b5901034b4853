#!/usr/bin/env bash
# Installs what the build and the tests lack (tools/setup.sh), builds the
# program and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh tests
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZEDO_WERROR=ON
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"
