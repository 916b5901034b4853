#!/usr/bin/env bash
# Builds the program and the tests with ThreadSanitizer and runs the tests
# that read logs on several threads: the log reader's chunk, name rule and
# several-file tests, the merge (and the spellings compared beside it), the log sources (decompressing on a thread of its own),
# several logs, the statistics split over threads, the golden sites at 2
# and 7 threads, and the player pages of a large site written on several
# threads, the periods' sites, the runs with an archive, read on several
# threads, and the archive's segment compressed on threads of its own (the
# program itself runs under the sanitizer there). Any
# report fails the run.
#   ZEDO_TSAN_BUILD_DIR  build folder (default: build-tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${ZEDO_TSAN_BUILD_DIR:-build-tsan}
jobs=${ZEDO_JOBS:-$(nproc)}

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEDO_TSAN=ON -DZEDO_BENCH=OFF -DZEDO_WERROR=ON \
  -DCMAKE_CXX_FLAGS=-Wno-tsan
cmake --build "$dir" -j "$jobs" --target zedostats zedostats_tests
"$dir/zedostats_tests" --gtest_brief=1 \
  --gtest_filter='LogReaderChunks.*:LogSpellings.*:PeriodSites.*:LogReaderRules.*:FileOrder.*:LogMerge.*:LogSource.*:LogSourceRun.*:LogReader.*:TalliesEquivalence.*:Feats.*:Activity.*:Rating.*:StatsJson.*:OrderedBlocks.*:SearchIndex.*:RatingJson.*:RatingTables.TheLongList*:Runs/GoldenSite.*/Threads*:Driver.PlayerPagesWrittenOnSeveralThreads*:TransactionRun.AFileSizeLimitAmongMany*:Threads.ManyPlayerPages*:ArchiveRun.*:ArchiveFormat.Helpers*:CompactPages.*:SharingRun.*'
