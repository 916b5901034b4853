// The run driver: the fixed sequence of steps of one run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/records.h"

namespace zedo {

// Thrown by zedostats in place of std::bad_alloc, once the run's records
// are gone.
struct OutOfMemory {
    std::uint64_t fragLines;  // the frag lines read by then
};

// The whole run for the command line `args` (args[0] is the invocation name).
// Throws Fatal after a fatal error's message has been printed, and
// OutOfMemory when memory ran out (nothing printed yet).
void zedostats(const std::vector<std::string>& args);

// zedostats for the command line of main: runs it, turns Fatal and running
// out of memory into their exit status (with "Out of memory..." for the
// latter), flushes standard output and returns the status.
int runZedostats(int argc, char** argv);

}  // namespace zedo
