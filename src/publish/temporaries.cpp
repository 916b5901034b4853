// Temporary file names, and the files that dead runs left.
#include "publish/temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

namespace zedo {

namespace {

// Six letters and digits for a temporary file name.
std::string randomTag() {
    static std::mt19937_64 generator(std::random_device{}() ^ static_cast<unsigned long long>(::getpid()));
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string tag(6, 'x');
    // The array's size counts the closing NUL; less one, the index runs from 0 to 61.
    for (char& c : tag) c = letters[generator() % (sizeof letters - 1)];
    return tag;
}

}  // namespace

const std::string& hostTag() {
    static const std::string tag = [] {
        std::string host(256, '\0');
        // The last byte stays NUL, so the strlen below ends inside the buffer even when a long
        // name is cut off.
        if (::gethostname(host.data(), host.size() - 1) != 0) host = "localhost";
        host.resize(std::strlen(host.c_str()));
        if (host.empty()) host = "localhost";
        if (host.size() > 64) host.resize(64);
        for (char& c : host) {
            const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                              c == '-' || c == '_';
            // With no space or slash left, the tag stays one word in a lock stamp and fits in a
            // file name: "web 1/a" becomes "web_1_a".
            if (!keep) c = '_';
        }
        return host;
    }();
    return tag;
}

std::string temporaryName() { return ".zedo-" + hostTag() + "-" + std::to_string(::getpid()) + "-" + randomTag(); }

// Reads the name from both ends, since the host may hold dashes itself. On host web1,
// ".zedo-web1-4321-aB3xY9" has an 11-character prefix and its dash at 15, which leaves "4321".
// Names of another form or host give -1.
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

long removeDeadRunsTemporaries(int folder) {
    // A fresh open has its own read position, and closedir closes it, so the caller's descriptor
    // is left as it was.
    const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) return 0;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return 0;
    }
    const long self = static_cast<long>(::getpid());
    long removed = 0;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        const long pid = temporaryPid(name);
        // kill would take 0 or a negative number for a group of processes; this run's own files
        // may still be in use.
        if (pid <= 0 || pid == self) continue;
        // Signal 0 sends nothing and only asks whether the process exists.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
        if (::unlinkat(folder, name.c_str(), 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace zedo
