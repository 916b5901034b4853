// How many threads the program works with.
#pragma once

namespace zedo {

// The number of worker threads of a run: ZEDO_THREADS when it is a whole
// number from 1 to 64, else the machine's cores, at most 8 (the program often
// shares its machine with the game server). A value that is set but not such
// a number gets a warning on standard error, once, and the default.
int workerThreads();

// The rule of workerThreads(): the number for the text `setting` (null when
// not set) on a machine with `cores` cores (0: unknown, taken as 1). `valid`
// (may be null) tells whether the setting was absent or a number from 1 to 64.
int threadsFor(const char* setting, unsigned cores, bool* valid);

}  // namespace zedo
