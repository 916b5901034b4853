// The time a run spends in each of its phases, for the whole-run benchmark
// (bench/run): with ZEDO_PHASE_TIMES=1 in the environment (a hook of the
// benchmark, not for users), the run's phases are timed on the wall clock
// and listed on standard error at its end. Without it nothing is timed.
#pragma once

#include <string_view>

namespace zedo {

// Ends the phase under way: the time since the last mark (or since the first
// call, which only starts the clock when `name` is empty) is added to the
// phase `name`. Called on the run's thread only.
void phaseDone(std::string_view name);
// Lists the phases, in the order they were first ended, on standard error:
// "zedostats: phase NAME: MS ms, peak memory MIB MiB" (the process's peak
// resident memory when the phase last ended, so the phase that reached the
// peak shows), then the sum as "total".
void reportPhases();

}  // namespace zedo
