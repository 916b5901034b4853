// The stop signal handler and the signal masks.
#include "publish/stop_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "base/files.h"

namespace zedo {

namespace {

// The one pointer the handler keeps.
std::atomic<SignalView*> watched{nullptr};

// Returns only string literals, so the handler can call it without allocating.
const char* signalName(int sig) {
    switch (sig) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

// Ends through _exit, so no destructor runs and no stdio buffer is flushed: the unlinking here is
// the only cleanup. SIGTERM (15) gives status 143.
extern "C" void onStopSignal(int sig) {
    // Loaded once, so that the files, the count and the placement come from the same view.
    const SignalView* view = watched.load();
    sig_atomic_t placed = kNothingPlaced;
    if (view) {
        const TemporaryFile* files = view->files;
        const sig_atomic_t count = view->count;
        // A removal that fails is ignored, and the loop goes on to the next file.
        for (sig_atomic_t i = 0; i < count; ++i) ::unlinkat(files[i].folder, files[i].name, 0);
        placed = view->placed;
    }
    writeText(STDERR_FILENO, "zedostats: stopped by ");
    writeText(STDERR_FILENO, signalName(sig));
    if (placed == kAllPlaced) writeText(STDERR_FILENO, " after the new site was in place");
    if (placed == kPartlyPlaced)
        writeText(STDERR_FILENO, " with new pages not in place yet; the next run puts them in place");
    writeText(STDERR_FILENO, "\n");
    ::_exit(128 + sig);
}

}  // namespace

SignalView* watchForStopSignals(SignalView* view) { return watched.exchange(view); }

sigset_t stopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

StopSignalsHeld::StopSignalsHeld() {
    const sigset_t set = stopSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, &old_);
}

// Puts back the saved mask instead of unblocking, so a hold that ends inside an outer one leaves
// the signals blocked.
StopSignalsHeld::~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

void installSignalHandlers() {
    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    // All three are blocked while the handler runs, so a second stop signal cannot interrupt it on
    // the same thread.
    stop.sa_mask = stopSignalSet();
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &stop, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int sig : {SIGPIPE, SIGXFSZ}) ::sigaction(sig, &ignore, nullptr);
}

}  // namespace zedo
