// The stop signals (SIGTERM, SIGINT, SIGHUP) and a run's temporary files.
// The handler keeps one pointer: the file list of the run's transaction,
// which the transaction changes only while the stop signals are blocked, so
// the handler always finds it whole; it then needs nothing but unlinkat,
// write and _exit, which are safe in a signal handler.
#pragma once

#include <signal.h>

namespace zedo {

// One temporary file, as the signal handler sees it.
struct TemporaryFile {
    int folder;  // the open folder that holds it
    char* name;  // malloc'd by its owner
};

// Where the new files of a run are, for the handler's last words.
enum : sig_atomic_t { kNothingPlaced = 0, kAllPlaced = 1, kPartlyPlaced = 2 };

// What the handler reads of a run: the temporary files to remove, and how
// far the commit came.
struct SignalView {
    const TemporaryFile* volatile files = nullptr;
    volatile sig_atomic_t count = 0;
    volatile sig_atomic_t placed = kNothingPlaced;
};

// The run whose files the handler removes: `view` (nullptr: none) lives
// until it is replaced here. Returns the view watched before.
SignalView* watchForStopSignals(SignalView* view);

// The set of the three stop signals.
sigset_t stopSignalSet();

// SIGTERM, SIGINT and SIGHUP remove the watched run's temporary files, write
// "zedostats: stopped by SIGNAME" on standard error (with " after the new
// site was in place" once the files are in place, or with the news that some
// are not yet after a rename failed) and end the process with
// status 128 + the signal number; SIGPIPE and SIGXFSZ are ignored, so that a
// closed pipe or a file size limit becomes a write error.
void installSignalHandlers();

// Holds the stop signals off on the calling thread, and on the threads it
// starts meanwhile, while it lives: a stop signal that comes meanwhile takes
// effect when it ends.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t old_;
};

}  // namespace zedo
