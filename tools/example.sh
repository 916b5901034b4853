#!/usr/bin/env bash
# Builds the program and writes the example site from the bundled log
# example/example.log into site/ at the top of the repository, after
# tools/setup.sh has installed what the build lacks.
#   ZEDO_SITE  the folder to write the site into (default: site)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
site=${ZEDO_SITE:-site}

# What the program needs (GoogleTest is not among it).
tools/setup.sh program
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target zedostats

# The program reads its templates from headers/ and writes the player pages
# into players/, both below the folder it runs in.
mkdir -p "$site/players" "$site/headers"
cp headers/*.html headers/*.css headers/*.js "$site/headers/"
if [ -f example/zo.cfg ]; then
  cp example/zo.cfg "$site/zo.cfg"
fi

(cd "$site" && "$root/build/zedostats" "$root/example/example.log")

main=$(cd "$site" && pwd)/ZedoStats.html
echo
echo "The example site is ready. Open it in a browser:"
echo "  $main"
