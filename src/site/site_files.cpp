// The temporary files of a run, the staged pages and the stop signals.
//
// The names of the temporary files live in a list that the signal handler
// reads. The list is changed only while the stop signals are blocked, so the
// handler always finds it whole; it then needs nothing but unlink, write and
// _exit, which are safe in a signal handler.
#include "site/site_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "base/diag.h"
#include "base/files.h"
#include "model/records.h"

namespace zedo {

namespace {

// What the signal handler reads: the temporary file names of the run.
char* const* volatile handlerNames = nullptr;
volatile sig_atomic_t handlerCount = 0;

struct RunFiles {
    std::vector<char*> temporaries;  // malloc'd names, for the handler
    std::vector<StagedPage> staged;
    std::set<std::string> cleanedFolders;
    bool siteLocked = false;
};

RunFiles& runFiles() {
    static RunFiles files;
    return files;
}

void publish(const RunFiles& files) {
    handlerNames = files.temporaries.data();
    handlerCount = static_cast<sig_atomic_t>(files.temporaries.size());
}

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

// Holds the stop signals off while it lives.
class SignalsHeld {
public:
    SignalsHeld() {
        const sigset_t set = stopSignals();
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

// Forgets `name` (signals held); returns whether it was noted.
bool forget(RunFiles& files, const std::string& name) {
    auto& list = files.temporaries;
    const auto it = std::find_if(list.begin(), list.end(), [&](const char* n) { return name == n; });
    if (it == list.end()) return false;
    char* gone = *it;
    list.erase(it);
    publish(files);
    std::free(gone);
    return true;
}

// Removes and forgets every temporary file (signals held).
void removeAll(RunFiles& files) {
    for (char* name : files.temporaries) {
        ::unlink(name);
        std::free(name);
    }
    files.temporaries.clear();
    files.staged.clear();
    publish(files);
}

const char* signalName(int sig) {
    switch (sig) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

extern "C" void onStopSignal(int sig) {
    char* const* names = handlerNames;
    const sig_atomic_t count = handlerCount;
    for (sig_atomic_t i = 0; i < count; ++i) ::unlink(names[i]);
    writeText(STDERR_FILENO, "zedostats: stopped by ");
    writeText(STDERR_FILENO, signalName(sig));
    writeText(STDERR_FILENO, "\n");
    ::_exit(128 + sig);
}

// The process id in a temporary file name of this host, or -1 when `name`
// is none: ".zedo-" HOST "-" PID "-" and six characters.
long temporaryPid(const std::string& name) {
    const std::string prefix = ".zedo-" + hostTag() + "-";
    if (name.size() < prefix.size() + 8 || name.compare(0, prefix.size(), prefix) != 0) return -1;
    const size_t dash = name.size() - 7;  // the '-' before the six characters
    if (name[dash] != '-') return -1;
    for (size_t i = dash + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return -1;
    }
    const std::string digits = name.substr(prefix.size(), dash - prefix.size());
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::strtol(digits.c_str(), nullptr, 10);
}

}  // namespace

const std::string& hostTag() {
    static const std::string tag = [] {
        std::string host(256, '\0');
        if (::gethostname(host.data(), host.size() - 1) != 0) host = "localhost";
        host.resize(std::strlen(host.c_str()));
        if (host.empty()) host = "localhost";
        if (host.size() > 64) host.resize(64);
        for (char& c : host) {
            const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                              c == '-' || c == '_';
            if (!keep) c = '_';
        }
        return host;
    }();
    return tag;
}

int createTemporary(const std::string& folder, std::string& name) {
    RunFiles& files = runFiles();
    std::string pattern = folder + "/.zedo-" + hostTag() + "-" + std::to_string(::getpid()) + "-XXXXXX";
    SignalsHeld held;
    files.temporaries.reserve(files.temporaries.size() + 1);  // no allocation failure after mkstemp
    char* copy = static_cast<char*>(std::malloc(pattern.size() + 1));
    if (!copy) {
        errno = ENOMEM;
        return -1;
    }
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        std::free(copy);
        errno = err;
        return -1;
    }
    std::memcpy(copy, pattern.c_str(), pattern.size() + 1);
    files.temporaries.push_back(copy);
    publish(files);
    name = pattern;
    return fd;
}

void removeTemporary(const std::string& name) {
    RunFiles& files = runFiles();
    SignalsHeld held;
    if (forget(files, name)) ::unlink(name.c_str());
}

void stagePage(StagedPage page) {
    RunFiles& files = runFiles();
    SignalsHeld held;
    files.staged.push_back(std::move(page));
}

void commitPages() {
    RunFiles& files = runFiles();
    SignalsHeld held;
    std::vector<StagedPage> pages = std::move(files.staged);
    files.staged.clear();
    std::stable_sort(pages.begin(), pages.end(),
                     [](const StagedPage& a, const StagedPage& b) { return a.kind < b.kind; });
    for (const StagedPage& page : pages) {
        if (std::rename(page.temporary.c_str(), page.destination.c_str()) != 0) {
            const int err = errno;
            std::printf(page.openError, page.shownName.c_str());
            diagnoseFile(page.shownName, "cannot write", err);
            removeAll(files);
            throw Fatal{1};
        }
        forget(files, page.temporary);
    }
}

void discardPages() {
    RunFiles& files = runFiles();
    SignalsHeld held;
    removeAll(files);
}

void removeStaleTemporaries(const std::string& folder) {
    RunFiles& files = runFiles();
    if (!files.siteLocked || !files.cleanedFolders.insert(folder).second) return;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const long pid = temporaryPid(name);
        if (pid <= 0 || pid == self) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
        ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

PageRun::PageRun(bool siteLocked) {
    RunFiles& files = runFiles();
    discardPages();
    files.cleanedFolders.clear();
    files.siteLocked = siteLocked;
}

PageRun::~PageRun() {
    RunFiles& files = runFiles();
    discardPages();
    files.cleanedFolders.clear();
    files.siteLocked = false;
}

void installSignalHandlers() {
    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    stop.sa_mask = stopSignals();
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &stop, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int sig : {SIGPIPE, SIGXFSZ}) ::sigaction(sig, &ignore, nullptr);
}

}  // namespace zedo
