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

// For the program's own process (main): the records of the run (the frag
// lines, the names, the players) are left to the end of the process, where
// the system takes their memory back at once, rather than freed piece by
// piece as the run ends. Other callers (the tests) have them freed.
void keepRecordsToTheEnd();

// zedostats for the command line of main: runs it, turns Fatal and running
// out of memory into their exit status (with "Out of memory..." for the
// latter), flushes standard output and returns the status.
int runZedostats(int argc, char** argv);

}  // namespace zedo
