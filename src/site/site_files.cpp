// The temporary files of a run, its folders, the staged pages, the commit
// with its journal, and the stop signals.
//
// The names of the temporary files live in a list that the signal handler
// reads. The list is changed only while the stop signals are blocked, so the
// handler always finds it whole; it then needs nothing but unlinkat, write
// and _exit, which are safe in a signal handler.
#include "site/site_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

#include "base/diag.h"
#include "base/files.h"
#include "model/records.h"
#include "model/vocabulary.h"
#include "site/page_target.h"
#include "site/site_journal.h"

namespace zedo {

namespace {

// One temporary file, as the signal handler sees it.
struct Temporary {
    int folder;
    char* name;  // malloc'd
};

// What the signal handler reads.
const Temporary* volatile handlerFiles = nullptr;
volatile sig_atomic_t handlerCount = 0;
// Where the new pages are, for the handler's last words.
constexpr sig_atomic_t kNotPlaced = 0, kPlaced = 1, kPartly = 2;
volatile sig_atomic_t sitePlaced = kNotPlaced;

// A folder of the run, opened once.
struct Folder {
    std::string key;  // as the page names begin: "./", "./players/"
    int fd = -1;      // -1: it could not be opened (err, why)
    int err = 0;
    std::string why;
    bool cleaned = false;  // dead runs' temporary files removed
};

struct RunFiles {
    std::vector<Temporary> temporaries;
    std::vector<StagedPage> staged;
    std::deque<Folder> folders;  // stays where it is as more are opened
    std::string root;
    std::string siteKey;  // the folder of the journal
    bool siteLocked = false;
};

RunFiles& runFiles() {
    static RunFiles files;
    return files;
}

void publish(const RunFiles& files) {
    handlerFiles = files.temporaries.data();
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

// The lock of the run's files: the player pages may be created on several
// threads at once. Recursive, as a commit that holds it makes files too.
std::recursive_mutex filesLock;

// Holds the stop signals off, and the other threads out of the run's files,
// while it lives.
class SignalsHeld {
public:
    SignalsHeld() : held_(filesLock) {
        const sigset_t set = stopSignals();
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    std::lock_guard<std::recursive_mutex> held_;
    sigset_t old_;
};

// Forgets the temporary file `name` of `folder` (signals held); returns
// whether it was noted. The file stays.
bool forget(RunFiles& files, int folder, const std::string& name) {
    auto& list = files.temporaries;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const Temporary& t) { return t.folder == folder && name == t.name; });
    if (it == list.end()) return false;
    char* gone = it->name;
    list.erase(it);
    publish(files);
    std::free(gone);
    return true;
}

// Removes and forgets every temporary file (signals held).
void removeAll(RunFiles& files) {
    for (const Temporary& t : files.temporaries) {
        ::unlinkat(t.folder, t.name, 0);
        std::free(t.name);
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
    const Temporary* files = handlerFiles;
    const sig_atomic_t count = handlerCount;
    for (sig_atomic_t i = 0; i < count; ++i) ::unlinkat(files[i].folder, files[i].name, 0);
    writeText(STDERR_FILENO, "zedostats: stopped by ");
    writeText(STDERR_FILENO, signalName(sig));
    if (sitePlaced == kPlaced) writeText(STDERR_FILENO, " after the new site was in place");
    if (sitePlaced == kPartly)
        writeText(STDERR_FILENO, " with new pages not in place yet; the next run puts them in place");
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

// The folder a key names, as messages show it: "./players/" -> "./players".
std::string shownFolder(const std::string& key) { return folderOf(key + "x"); }

// With root's rights: "" when only root may write the folder `fd`, else the
// line that refuses it.
std::string rootRefusal(int fd, const std::string& key) {
    if (::geteuid() != 0) return "";
    struct stat st {};
    if (::fstat(fd, &st) != 0) return "";
    const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0;
    if (st.st_uid == 0 && !othersWrite) return "";
    std::string owner = "OWNER";
    if (st.st_uid != 0) {
        std::vector<char> buffer(16384);
        struct passwd pw {};
        struct passwd* found = nullptr;
        if (::getpwuid_r(st.st_uid, &pw, buffer.data(), buffer.size(), &found) == 0 && found) owner = found->pw_name;
    }
    return shownFolder(key) + ": " + (st.st_uid != 0 ? "owned by another user" : "writable by other users") +
           ", so a run as root could be led to write elsewhere; run it as the site's owner (sudo -u " + owner +
           " zedostats ...)";
}

// Opens the folder `key` of the run: the part that the root names as it is
// named, each folder below it only when it is no symbolic link.
void openFolder(const std::string& root, Folder& folder) {
    const std::string& key = folder.key;
    std::string base = root.substr(0, root.rfind('/') + 1);  // "" without a '/'
    if (key.compare(0, base.size(), base) != 0) base.clear();
    const std::string rest = key.substr(base.size());
    const std::string start = !base.empty() ? base : (!rest.empty() && rest.front() == '/') ? "/" : ".";
    int fd = ::open(start.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        folder.err = errno;
        return;
    }
    std::string walked = base;
    size_t at = 0;
    while (at < rest.size()) {
        size_t end = rest.find('/', at);
        if (end == std::string::npos) end = rest.size();
        const std::string part = rest.substr(at, end - at);
        at = end + 1;
        walked += part + "/";
        if (part.empty() || part == ".") continue;
        const int next = ::openat(fd, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            folder.err = errno;
            struct stat st {};
            if ((errno == ELOOP || errno == ENOTDIR) && ::fstatat(fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode)) {
                folder.err = ELOOP;
                folder.why = shownFolder(walked) + " is a symbolic link, which the run does not follow";
            }
            ::close(fd);
            return;
        }
        ::close(fd);
        fd = next;
    }
    // a descriptor that can also list the folder and force it to disk
    const int readable = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable >= 0) {
        ::close(fd);
        fd = readable;
    }
    folder.why = rootRefusal(fd, key);
    if (!folder.why.empty()) {
        ::close(fd);
        folder.err = EPERM;
        return;
    }
    folder.fd = fd;
}

Folder& folderFor(const std::string& key) {
    RunFiles& files = runFiles();
    for (Folder& f : files.folders)
        if (f.key == key) return f;
    Folder folder;
    folder.key = key;
    openFolder(files.root, folder);
    files.folders.push_back(std::move(folder));
    return files.folders.back();
}

void closeFolders(RunFiles& files) {
    for (Folder& f : files.folders)
        if (f.fd >= 0) ::close(f.fd);
    files.folders.clear();
}

// Six letters and digits for a temporary file name.
std::string randomTag() {
    static std::mt19937_64 generator(std::random_device{}() ^ static_cast<unsigned long long>(::getpid()));
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string tag(6, 'x');
    for (char& c : tag) c = letters[generator() % (sizeof letters - 1)];
    return tag;
}

long testHook(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return 0;
    return std::strtol(value, nullptr, 10);
}

// Writes the whole text into a new temporary file of `folder`, forced to
// disk; its name in `name`. 0, or an errno.
int writeDurably(int folder, const std::string& text, std::string& name) {
    const int fd = createTemporary(folder, name);
    if (fd < 0) return errno;
    int err = 0;
    writeAll(fd, text.data(), text.size(), &err);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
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

std::string journalShownName(const std::string& siteKey) {
    return siteKey.empty() ? kJournalName : shownFolder(siteKey) + "/" + kJournalName;
}

void syncFolder(int fd) { ::fsync(fd); }

std::string pageFolderKey(const std::string& page) {
    const size_t slash = page.rfind('/');
    return slash == std::string::npos ? "" : page.substr(0, slash + 1);
}

int openPageFolder(const std::string& page, int& fd, std::string& key, std::string& why) {
    key = pageFolderKey(page);
    const Folder& folder = folderFor(key);
    fd = folder.fd;
    why = folder.why;
    return folder.fd >= 0 ? 0 : folder.err;
}

void openSiteFolders(const std::vector<std::string>& pages) {
    RunFiles& files = runFiles();
    if (!pages.empty()) files.siteKey = pageFolderKey(pages.front());
    for (const std::string& page : pages) {
        const Folder& folder = folderFor(pageFolderKey(page));
        if (folder.fd < 0 && !folder.why.empty()) {
            diagnose(folder.why);
            throw Fatal{1};
        }
    }
}

std::vector<std::string> sitePageNames(const pathSet& paths) {
    std::vector<std::string> pages{paths.pageFile[kPageMain]};
    for (size_t p = 0; p < paths.pageFile.size(); ++p)
        if (p != kPageMain && p != kPagePlayerStats && p != kPageBestOfs && !paths.pageFile[p].empty())
            pages.push_back(paths.pageFile[p]);
    pages.push_back(paths.plFileBase + "0.html");
    return pages;
}

int createTemporary(int folder, std::string& name) {
    RunFiles& files = runFiles();
    const std::string prefix = ".zedo-" + hostTag() + "-" + std::to_string(::getpid()) + "-";
    SignalsHeld held;
    files.temporaries.reserve(files.temporaries.size() + 1);  // no allocation failure after the file is made
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = prefix + randomTag();
        char* copy = static_cast<char*>(std::malloc(candidate.size() + 1));
        if (!copy) {
            errno = ENOMEM;
            return -1;
        }
        const int fd = ::openat(folder, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int err = errno;
            std::free(copy);
            if (err == EEXIST) continue;
            errno = err;
            return -1;
        }
        std::memcpy(copy, candidate.c_str(), candidate.size() + 1);
        files.temporaries.push_back({folder, copy});
        publish(files);
        name = candidate;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

void removeTemporary(int folder, const std::string& name) {
    RunFiles& files = runFiles();
    SignalsHeld held;
    if (forget(files, folder, name)) ::unlinkat(folder, name.c_str(), 0);
}

void stagePage(StagedPage page) {
    RunFiles& files = runFiles();
    SignalsHeld held;
    files.staged.push_back(std::move(page));
}

namespace {

// The staged pages in the order they are put in place.
std::vector<StagedPage> takeStaged(RunFiles& files) {
    std::vector<StagedPage> pages;
    {
        SignalsHeld held;
        pages = std::move(files.staged);
        files.staged.clear();
    }
    std::stable_sort(pages.begin(), pages.end(),
                     [](const StagedPage& a, const StagedPage& b) { return a.kind < b.kind; });
    return pages;
}

// Writes the journal of `pages` and puts it in place in the site folder
// (without one named, the main page's, which is the last page's), with the
// stop signals held by the caller. Sets `site` and `siteKey`. On failure,
// removes the run's temporary files and throws Fatal{1} after a line on
// standard error.
void writeJournal(RunFiles& files, const std::vector<StagedPage>& pages, int& site, std::string& siteKey) {
    siteKey = files.siteKey;
    site = -1;
    for (const Folder& f : files.folders)
        if (f.key == siteKey && f.fd >= 0) site = f.fd;
    if (site < 0) {
        siteKey = pages.back().folderKey;
        site = pages.back().folder;
    }
    Journal journal{hostTag(), static_cast<long>(::getpid()), {}};
    for (const StagedPage& page : pages) journal.renames.push_back({page.folderKey, page.temporary, page.destination});
    std::string temporary;
    int err = writeDurably(site, journalText(journal), temporary);
    if (err == 0 && ::renameat(site, temporary.c_str(), site, kJournalName) != 0) err = errno;
    if (err != 0) {
        diagnoseFile(journalShownName(siteKey), "cannot write", err);
        removeAll(files);
        throw Fatal{1};
    }
    forget(files, site, temporary);
    syncFolder(site);
}

// Forces the new pages to disk before the journal names them: one syncfs
// for each folder of pages (a folder on a file system already forced costs
// next to nothing), which also reports a page that could not be written
// out. On failure, removes the run's temporary files and throws Fatal{1}
// after the page's open error and a line on standard error.
void forceToDisk(RunFiles& files, const std::vector<StagedPage>& pages, const std::vector<int>& folders) {
    for (const int fd : folders) {
        if (::syncfs(fd) == 0) continue;
        const int err = errno;
        const auto page =
            std::find_if(pages.begin(), pages.end(), [fd](const StagedPage& p) { return p.folder == fd; });
        std::printf(page->openError, page->shownName.c_str());
        diagnoseFile(page->shownName, "cannot write", err);
        removeAll(files);
        throw Fatal{1};
    }
}

// The rename of pages[i] failed with `err`: says so, keeps the pages not
// yet in place for the next run and throws Fatal{1}.
[[noreturn]] void renameFailed(RunFiles& files, const std::vector<StagedPage>& pages, size_t i, int err,
                               const std::vector<int>& folders, const std::string& siteKey) {
    std::printf(pages[i].openError, pages[i].shownName.c_str());
    diagnoseFile(pages[i].shownName, "cannot write", err);
    for (size_t k = i; k < pages.size(); ++k) forget(files, pages[k].folder, pages[k].temporary);
    removeAll(files);
    sitePlaced = kPartly;
    for (const int fd : folders) syncFolder(fd);
    diagnoseFile(journalShownName(siteKey), "new pages not in place yet: " + std::to_string(pages.size() - i) +
                                                "; the next run, or zedostats --recover, puts them in place");
    throw Fatal{1};
}

}  // namespace

void commitPages() {
    RunFiles& files = runFiles();
    const std::vector<StagedPage> pages = takeStaged(files);
    if (pages.empty()) return;
    std::vector<int> folders;
    for (const StagedPage& page : pages)
        if (std::find(folders.begin(), folders.end(), page.folder) == folders.end()) folders.push_back(page.folder);

    SignalsHeld held;  // from here on the renames are finished before a stop signal is heeded
    forceToDisk(files, pages, folders);
    int site = -1;
    std::string siteKey;
    writeJournal(files, pages, site, siteKey);
    const long pause = testHook("ZEDO_TEST_RENAME_PAUSE_MS");
    const long failAt = testHook("ZEDO_TEST_RENAME_FAIL");
    for (size_t i = 0; i < pages.size(); ++i) {
        const StagedPage& page = pages[i];
        if (pause > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        if (failAt > 0 && static_cast<long>(i + 1) == failAt) renameFailed(files, pages, i, EIO, folders, siteKey);
        if (::renameat(page.folder, page.temporary.c_str(), page.folder, page.destination.c_str()) != 0)
            renameFailed(files, pages, i, errno, folders, siteKey);
        forget(files, page.folder, page.temporary);
    }
    for (const int fd : folders) syncFolder(fd);
    ::unlinkat(site, kJournalName, 0);
    syncFolder(site);
    sitePlaced = kPlaced;
}

void discardPages() {
    RunFiles& files = runFiles();
    SignalsHeld held;
    removeAll(files);
}

long removeStaleTemporaries(int folder) {
    RunFiles& files = runFiles();
    const std::lock_guard<std::recursive_mutex> held(filesLock);
    if (!files.siteLocked || folder < 0) return 0;
    Folder* entry = nullptr;
    for (Folder& f : files.folders)
        if (f.fd == folder) entry = &f;
    if (!entry || entry->cleaned) return 0;
    entry->cleaned = true;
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
        if (pid <= 0 || pid == self) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
        if (::unlinkat(folder, name.c_str(), 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

StopSignalsHeld::StopSignalsHeld() {
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, &old_);
}

StopSignalsHeld::~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

PageRun::PageRun(std::string root, bool siteLocked) {
    RunFiles& files = runFiles();
    discardPages();
    closeFolders(files);
    files.root = std::move(root);
    files.siteKey.clear();
    files.siteLocked = siteLocked;
    sitePlaced = kNotPlaced;
}

PageRun::~PageRun() {
    RunFiles& files = runFiles();
    discardPages();
    closeFolders(files);
    files.siteKey.clear();
    files.siteLocked = false;
}

void PageRun::siteLocked(bool locked) { runFiles().siteLocked = locked; }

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
