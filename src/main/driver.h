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

// `zedostats --init [DIR]` (args as given to zedostats): lays out a new site.
// Throws Fatal{1} after its line on standard error when it cannot.
void initSite(const std::vector<std::string>& args);

// The same, returning the exit status; standard output is flushed.
int runZedostats(int argc, char** argv);

}  // namespace zedo
