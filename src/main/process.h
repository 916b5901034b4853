// The process around a run: its standard descriptors, and the file system
// its commit uses.
#pragma once

#include <memory>

#include "publish/file_system.h"

namespace zedo {

// Opens each of the descriptors 0, 1 and 2 that is closed on /dev/null, so
// that no file the run opens gets one of their numbers. Call it first.
void openStandardDescriptors();

// The file system of a run's commit: the disk. For the whole-run tests,
// and not for users, two settings of the environment make it a slower or a
// failing one: ZEDO_TEST_RENAME_PAUSE_MS=N waits N milliseconds before each
// rename of a file of the commit; ZEDO_TEST_RENAME_FAIL=N makes the N-th
// rename of a file in the run (counted from 1; the journal's is not
// counted) fail with EIO.
std::unique_ptr<FileSystem> runFileSystem();

}  // namespace zedo
