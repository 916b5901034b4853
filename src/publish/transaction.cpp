// The temporary files of a run, its folders, the staged files and the
// commit with its journal.
#include "publish/transaction.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include <absl/container/flat_hash_set.h>

#include "base/diag.h"
#include "base/files.h"
#include "model/records.h"
#include "publish/file_bytes.h"
#include "publish/journal.h"
#include "publish/own_files.h"
#include "publish/temporaries.h"

namespace zedo {

// Holds the stop signals off, and the other threads out of the run's files,
// while it lives.
class FileTransaction::Held {
public:
    explicit Held(FileTransaction& files) : held_(files.lock_) {
        const sigset_t set = stopSignalSet();
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~Held() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    std::lock_guard<std::recursive_mutex> held_;
    sigset_t old_;
};

namespace {

// Read and write for all, less the process's umask (read by setting it and
// back: on one thread only).
mode_t umaskedFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

FileTransaction::FileTransaction(FileSystem& disk, std::string root, bool siteLocked)
    : disk_(disk), root_(std::move(root)), siteLocked_(siteLocked), newFileMode_(umaskedFileMode()) {
    watchedBefore_ = watchForStopSignals(&view_);
}

FileTransaction::~FileTransaction() {
    discard();
    watchForStopSignals(watchedBefore_);
    for (RunFolder& f : folders_)
        if (f.fd >= 0) ::close(f.fd);
}

void FileTransaction::siteLocked(bool locked) {
    const std::lock_guard<std::recursive_mutex> held(lock_);
    siteLocked_ = locked;
}

// What the signal handler reads, after the list changed (signals held).
void FileTransaction::publish() {
    view_.files = temporaries_.data();
    view_.count = static_cast<sig_atomic_t>(temporaries_.size());
}

// Forgets the temporary file `name` of `folder` (signals held); returns
// whether it was noted. The file stays.
bool FileTransaction::forget(int folder, const std::string& name) {
    const auto it = std::find_if(temporaries_.begin(), temporaries_.end(),
                                 [&](const TemporaryFile& t) { return t.folder == folder && name == t.name; });
    if (it == temporaries_.end()) return false;
    char* gone = it->name;
    temporaries_.erase(it);
    publish();
    std::free(gone);
    return true;
}

// Removes and forgets every temporary file (signals held).
void FileTransaction::removeAll() {
    for (const TemporaryFile& t : temporaries_) {
        ::unlinkat(t.folder, t.name, 0);
        std::free(t.name);
    }
    temporaries_.clear();
    staged_.clear();
    publish();
}

RunFolder& FileTransaction::folderFor(const std::string& key) {
    const std::lock_guard<std::recursive_mutex> held(lock_);
    for (RunFolder& f : folders_)
        if (f.key == key) return f;
    RunFolder folder;
    folder.key = key;
    openRunFolder(root_, folder);
    folders_.push_back(std::move(folder));
    return folders_.back();
}

int FileTransaction::openFolder(const std::string& file, int& fd, std::string& key, std::string& why) {
    key = fileFolderKey(file);
    const RunFolder& folder = folderFor(key);
    fd = folder.fd;
    why = folder.why;
    return folder.fd >= 0 ? 0 : folder.err;
}

void FileTransaction::openSiteFolders(const std::vector<std::string>& files) {
    if (!files.empty()) {
        siteKey_ = fileFolderKey(files.front());
        siteMain_ = files.front().substr(siteKey_.size());
        siteKnown_ = true;
    }
    for (const std::string& file : files) {
        siteKeys_.push_back(fileFolderKey(file));
        const RunFolder& folder = folderFor(fileFolderKey(file));
        if (folder.fd < 0 && !folder.why.empty()) {
            diagnose(folder.why);
            throw Fatal{1};
        }
    }
}

int FileTransaction::createTemporary(int folder, std::string& name) {
    Held held(*this);
    temporaries_.reserve(temporaries_.size() + 1);  // no allocation failure after the file is made
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = temporaryName();
        char* copy = static_cast<char*>(std::malloc(candidate.size() + 1));
        if (!copy) {
            errno = ENOMEM;
            return -1;
        }
        const int fd = ::openat(folder, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int err = errno;
            std::free(copy);
            if (err == EEXIST) continue;
            errno = err;
            return -1;
        }
        std::memcpy(copy, candidate.c_str(), candidate.size() + 1);
        temporaries_.push_back({folder, copy});
        publish();
        name = candidate;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

void FileTransaction::removeTemporary(int folder, const std::string& name) {
    Held held(*this);
    if (forget(folder, name)) ::unlinkat(folder, name.c_str(), 0);
}

long FileTransaction::removeStaleTemporaries(int folder) {
    const std::lock_guard<std::recursive_mutex> held(lock_);
    if (!siteLocked_ || folder < 0) return 0;
    const auto entry =
        std::find_if(folders_.begin(), folders_.end(), [&](const RunFolder& f) { return f.fd == folder; });
    if (entry == folders_.end() || entry->cleaned) return 0;
    entry->cleaned = true;
    return removeDeadRunsTemporaries(folder);
}

void FileTransaction::stage(StagedEntry file) {
    Held held(*this);
    staged_.push_back(std::move(file));
}

void FileTransaction::keep(const std::string& file) {
    Held held(*this);
    kept_.push_back(file);
}

void FileTransaction::keep(std::vector<std::string> files) {
    if (files.empty()) return;
    Held held(*this);
    if (kept_.empty()) {
        kept_ = std::move(files);
        return;
    }
    kept_.insert(kept_.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
}

namespace {

constexpr off_t kMostOwnFiles = off_t{256} << 20;  // far more than any site's files

// The list of own files' name as messages show it, for the site folder `siteKey`.
std::string ownFilesShownName(const std::string& siteKey) {
    return siteKey.empty() ? kOwnFilesName : shownFolderKey(siteKey) + "/" + kOwnFilesName;
}

}  // namespace

// Reads the last run's list of own files from the site folder, once.
void FileTransaction::loadOwnFiles() {
    const std::lock_guard<std::recursive_mutex> held(lock_);
    if (ownLoaded_) return;
    ownLoaded_ = true;
    if (!siteKnown_) return;
    const int site = folderFor(siteKey_).fd;
    if (site < 0) return;
    const int err = readSmallFile(site, kOwnFilesName, kMostOwnFiles, ownText_);
    std::vector<std::string> names;
    std::string of;
    if (err == 0 && parseOwnFiles(ownText_, of, names) && of == siteMain_) {
        for (std::string& name : names) ownBefore_.push_back(std::move(name));
    } else if (err == 0 && of.size() > 0) {
        diagnoseFile(ownFilesShownName(siteKey_), "the list of the files of another site in this folder (of " +
                                                      terminalSafe(of) + "); no file of an earlier run is removed");
        ownText_.clear();
    } else if (err != ENOENT) {
        diagnoseFile(ownFilesShownName(siteKey_),
                     "not a list of this program's files; no file of an earlier run is removed");
        ownText_.clear();
    }
    if (!std::is_sorted(ownBefore_.begin(), ownBefore_.end())) std::sort(ownBefore_.begin(), ownBefore_.end());
}

bool FileTransaction::ownedBefore(const std::string& file) {
    loadOwnFiles();
    const std::lock_guard<std::recursive_mutex> held(lock_);
    const std::string name = siteFileName(siteKey_, file);
    return !name.empty() && std::binary_search(ownBefore_.begin(), ownBefore_.end(), name);
}

void FileTransaction::adoptOwnFiles(const std::vector<std::string>& files) {
    loadOwnFiles();
    const std::lock_guard<std::recursive_mutex> held(lock_);
    const auto sortedUpTo =
        static_cast<std::ptrdiff_t>(ownBefore_.size());  // the list is sorted: only the new names are
    for (const std::string& file : files) {
        std::string name = siteFileName(siteKey_, file);
        if (!name.empty()) ownBefore_.push_back(std::move(name));
    }
    std::sort(ownBefore_.begin() + sortedUpTo, ownBefore_.end());
    std::inplace_merge(ownBefore_.begin(), ownBefore_.begin() + sortedUpTo, ownBefore_.end());
    ownBefore_.erase(std::unique(ownBefore_.begin(), ownBefore_.end()), ownBefore_.end());
}

std::vector<std::string> FileTransaction::stagedNames(FileKind kind) {
    Held held(*this);
    std::vector<std::string> names;
    for (const StagedEntry& e : staged_) {
        if (e.kind == kind) names.push_back(e.folderKey + e.destination);
    }
    return names;
}

void FileTransaction::discard() {
    Held held(*this);
    removeAll();
}

std::string journalShownName(const std::string& siteKey) {
    return siteKey.empty() ? kJournalName : shownFolderKey(siteKey) + "/" + kJournalName;
}

// ---- the commit ----

namespace {

// The rank of a kind in the order of the commit.
int commitRank(FileKind kind) {
    switch (kind) {
        case FileKind::kPlayerPage: return 0;
        case FileKind::kMainPage: return 2;
        default: return 1;
    }
}

}  // namespace

// The staged files in the order they are put in place.
std::vector<StagedEntry> FileTransaction::takeStaged() {
    std::vector<StagedEntry> files;
    {
        Held held(*this);
        files = std::move(staged_);
        staged_.clear();
    }
    std::stable_sort(files.begin(), files.end(), [](const StagedEntry& a, const StagedEntry& b) {
        return commitRank(a.kind) < commitRank(b.kind);
    });
    return files;
}

// Forces the new files to disk before the journal names them: one syncfs
// for each folder of files (a folder on a file system already forced costs
// next to nothing), which also reports a file that could not be written
// out. On failure, removes the run's temporary files and throws Fatal{1}
// after the file's open error and a line on standard error.
void FileTransaction::forceToDisk(const std::vector<StagedEntry>& files, const std::vector<int>& folders) {
    for (const int fd : folders) {
        const int err = disk_.syncFileSystem(fd);
        if (err == 0) continue;
        const auto file =
            std::find_if(files.begin(), files.end(), [fd](const StagedEntry& f) { return f.folder == fd; });
        std::printf(file->openError, file->shownName.c_str());
        diagnoseFile(file->shownName, "cannot write", err);
        removeAll();
        throw Fatal{1};
    }
}

// Writes the whole text into a new temporary file of `folder` (with the mode
// of a new file), forced to disk when `force`; its name in `name`. 0, or an
// errno.
int FileTransaction::writeDurably(int folder, const std::string& text, std::string& name, bool force) {
    const int fd = createTemporary(folder, name);
    if (fd < 0) return errno;
    int err = 0;
    if (!force) ::fchmod(fd, newFileMode_);
    if (writeAll(fd, text.data(), text.size(), &err) < text.size() && err == 0) err = EIO;
    if (err == 0 && force && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

// A file of the last run's list that this run does not write: removed after
// the renames.
struct FileTransaction::Removal {
    int folder = -1;
    std::string folderKey;
    std::string name;  // in the folder
};

// The new list of own files and the removals: the list holds the files of
// `files` (but the archive's) and the kept ones, and the files of the last
// list in folders that the run does not write; the files of the last list
// in the site's folders that the run neither staged nor kept are removed,
// when they are regular files. A list whose bytes changed is staged at the
// end of `files`.
std::vector<FileTransaction::Removal> FileTransaction::planOwnFiles(std::vector<StagedEntry>& files) {
    loadOwnFiles();
    if (!siteKnown_) return {};
    const int site = folderFor(siteKey_).fd;
    if (site < 0) return {};
    std::vector<std::string> listed;
    std::vector<std::string> folders = siteKeys_;
    // the files of a folder come one after another: each folder noted once in a row
    auto noteFolder = [&folders](const std::string& key) {
        if (folders.empty() || folders.back() != key) folders.push_back(key);
    };
    {
        Held held(*this);
        listed.reserve(files.size() + kept_.size());
        for (const StagedEntry& f : files) {
            if (f.kind == FileKind::kArchive) continue;
            listed.push_back(siteFileName(siteKey_, f.folderKey + f.destination));
            noteFolder(f.folderKey);
        }
        for (const std::string& file : kept_) {
            listed.push_back(siteFileName(siteKey_, file));
            noteFolder(fileFolderKey(file));
        }
    }
    listed.erase(std::remove(listed.begin(), listed.end(), std::string()), listed.end());
    // The run's names looked up among the last list's, which is sorted: only
    // the names new to the list are sorted, then merged with the last list's
    // that stay (tens of thousands of names a run, most of them the same).
    const absl::flat_hash_set<std::string_view> before(ownBefore_.begin(), ownBefore_.end());
    absl::flat_hash_set<std::string_view> written;
    written.reserve(listed.size());
    std::vector<std::string_view> fresh;
    for (const std::string& name : listed)
        if (written.insert(name).second && !before.contains(name)) fresh.push_back(name);
    std::sort(fresh.begin(), fresh.end());
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    std::vector<Removal> removals;
    std::vector<std::string_view> staying;  // of the last list, in its order: written again, or left as they are
    staying.reserve(ownBefore_.size());
    for (const std::string& name : ownBefore_) {
        if (written.contains(name)) {
            staying.push_back(name);
            continue;
        }
        const std::string file = siteKey_ + name;
        const std::string key = fileFolderKey(file);
        if (!std::binary_search(folders.begin(), folders.end(), key)) {
            staying.push_back(name);  // a folder the run does not write: left as it is
            continue;
        }
        const RunFolder& folder = folderFor(key);
        const std::string inFolder = file.substr(key.size());
        struct stat st {};
        if (folder.fd < 0 || ::fstatat(folder.fd, inFolder.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;  // gone, or no longer the program's file
        removals.push_back({folder.fd, key, inFolder});
    }
    std::vector<std::string> list;
    list.reserve(staying.size() + fresh.size());
    auto old = staying.begin();
    auto add = fresh.begin();
    while (old != staying.end() || add != fresh.end()) {
        if (add == fresh.end() || (old != staying.end() && *old <= *add))
            list.emplace_back(*old++);
        else
            list.emplace_back(*add++);
    }
    const std::string text = ownFilesText(siteMain_, std::move(list));
    if (text == ownText_) return removals;
    std::string temporary;
    if (const int err = writeDurably(site, text, temporary, false)) {
        diagnoseFile(ownFilesShownName(siteKey_), "cannot write", err);
        removeAll();
        throw Fatal{1};
    }
    files.push_back(
        StagedEntry{site, siteKey_, temporary, kOwnFilesName, ownFilesShownName(siteKey_), "", FileKind::kDataFile});
    return removals;
}

// Writes the journal of `files` and `removals` and puts it in place in the
// site folder (without one named, the last file's, which is the main
// page's), with the stop signals held by the caller. Returns the site
// folder and sets `siteKey`. On failure, removes the run's temporary files
// and throws Fatal{1} after a line on standard error.
int FileTransaction::writeJournal(const std::vector<StagedEntry>& files, const std::vector<Removal>& removals,
                                  std::string& siteKey) {
    siteKey = siteKey_;
    int site = -1;
    for (const RunFolder& f : folders_)
        if (f.key == siteKey && f.fd >= 0) site = f.fd;
    if (site < 0 && !files.empty()) {
        siteKey = files.back().folderKey;
        site = files.back().folder;
    } else if (site < 0) {
        siteKey = removals.back().folderKey;
        site = removals.back().folder;
    }
    Journal journal{hostTag(), static_cast<long>(::getpid()), {}, {}};
    for (const StagedEntry& file : files) journal.renames.push_back({file.folderKey, file.temporary, file.destination});
    for (const Removal& r : removals) journal.removals.push_back({r.folderKey, r.name});
    std::string temporary;
    int err = writeDurably(site, journalText(journal), temporary, true);
    if (err == 0) err = disk_.rename(site, temporary, kJournalName);
    if (err != 0) {
        diagnoseFile(journalShownName(siteKey), "cannot write", err);
        removeAll();
        throw Fatal{1};
    }
    forget(site, temporary);
    disk_.syncFolder(site);
    return site;
}

// The rename of files[i] failed with `err`: says so, keeps the files not
// yet in place for the next run and throws Fatal{1}.
void FileTransaction::renameFailed(const std::vector<StagedEntry>& files, size_t i, int err,
                                   const std::vector<int>& folders, const std::string& siteKey) {
    std::printf(files[i].openError, files[i].shownName.c_str());
    diagnoseFile(files[i].shownName, "cannot write", err);
    for (size_t k = i; k < files.size(); ++k) forget(files[k].folder, files[k].temporary);
    removeAll();
    view_.placed = kPartlyPlaced;
    for (const int fd : folders) disk_.syncFolder(fd);
    diagnoseFile(journalShownName(siteKey), "new pages not in place yet: " + std::to_string(files.size() - i) +
                                                "; the next run, or zedostats --recover, puts them in place");
    throw Fatal{1};
}

void FileTransaction::commit() {
    std::vector<StagedEntry> files = takeStaged();
    const std::vector<Removal> removals = planOwnFiles(files);
    {
        Held held(*this);
        kept_.clear();
    }
    if (files.empty() && removals.empty()) return;
    std::vector<int> folders;
    auto noteFolder = [&](int fd) {
        if (std::find(folders.begin(), folders.end(), fd) == folders.end()) folders.push_back(fd);
    };
    for (const StagedEntry& file : files) noteFolder(file.folder);

    Held held(*this);  // from here on the renames are finished before a stop signal is heeded
    forceToDisk(files, folders);
    std::string siteKey;
    const int site = writeJournal(files, removals, siteKey);
    for (size_t i = 0; i < files.size(); ++i) {
        const StagedEntry& file = files[i];
        if (const int err = disk_.rename(file.folder, file.temporary, file.destination))
            renameFailed(files, i, err, folders, siteKey);
        forget(file.folder, file.temporary);
    }
    for (const Removal& r : removals) {
        if (const int err = disk_.remove(r.folder, r.name); err != 0 && err != ENOENT)
            diagnoseFile(r.folderKey + r.name, "cannot remove", err);
        noteFolder(r.folder);
    }
    for (const int fd : folders) disk_.syncFolder(fd);
    disk_.remove(site, kJournalName);
    disk_.syncFolder(site);
    view_.placed = kAllPlaced;
}

}  // namespace zedo
