// How many threads a run works with.
#pragma once

namespace zedo {

// The threads for the work of a run, the calling thread included: the value
// of the environment variable ZEDO_THREADS when it is a whole number from 1
// to 64, otherwise the machine's cores (std::thread::hardware_concurrency), at
// most 8, since the program often shares its machine with the game server.
// A value that cannot be used gets a warning line on standard error and the
// default; an empty value is such a value. The driver asks once per run and
// hands the count down; nothing else reads ZEDO_THREADS.
int workerThreads();

// The rule of workerThreads for the text `setting` of ZEDO_THREADS (nullptr:
// not set) on a machine of `cores` cores (0: unknown). `valid`, when given,
// is set to false when a setting was given and cannot be used.
int threadsFor(const char* setting, unsigned cores, bool* valid = nullptr);

}  // namespace zedo
