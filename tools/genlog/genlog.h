// The log generator: a realistic, deterministic Unreal server log with
// OrvanDMmod frag lines. The program zedo_genlog (main.cpp), the tests and the
// benchmarks link it.
#pragma once

#include <cstdint>
#include <cstdio>

namespace genlog {

// What to generate; the same options always give the same bytes.
struct Options {
    int players = 30;
    int maps = 8;
    std::int64_t frags = 3000;
    std::int64_t bytes = 0;  // when > 0, write about this many bytes instead of `frags` frag lines
    std::uint64_t seed = 1;
    int days = 3;
    int names = 0;  // 0: plain, 1: differ at the end, 2: differ in the middle
    bool freshNames = false;
    bool freshMaps = false;
};

// Writes the log for `o` to `f`; false on a write error.
bool generate(const Options& o, std::FILE* f);

// The program: reads the options from the command line (see genlog.cpp),
// writes the log to standard output; the exit status (2: a bad option).
int run(int argc, char** argv);

}  // namespace genlog
