// The journal of an interrupted run, read as outside input (the site's
// folders may be written by others) and finished.
#include "publish/recovery.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/diag.h"
#include "model/records.h"
#include "publish/journal.h"
#include "publish/temporaries.h"
#include "publish/transaction.h"

namespace zedo {

namespace {

constexpr off_t kMostJournal = off_t{16} << 20;  // far more than any site's renames

enum class Found { kNone, kText, kNoJournal };

// The journal's text, from the open site folder `site`.
Found readJournal(int site, const std::string& shown, std::string& text) {
    const int fd = ::openat(site, kJournalName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Found::kNone;
        if (errno == ELOOP) return Found::kNoJournal;  // a link where the journal goes
        diagnoseFile(shown, "cannot read", errno);
        throw Fatal{1};
    }
    struct stat st {};
    const bool readable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMostJournal;
    if (readable) {
        text.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::pread(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        text.resize(done);
    }
    ::close(fd);
    return readable ? Found::kText : Found::kNoJournal;
}

[[noreturn]] void cannotPlace(const std::string& page, int err, const std::string& why = "") {
    if (why.empty())
        diagnoseFile(page, "cannot put the new page in place", err);
    else
        diagnoseFileReason(page, "cannot put the new page in place", why);
    throw Fatal{1};
}

// Puts one page of the journal in place; its folder's descriptor in
// `folderFd`. False when there was nothing to do.
bool putInPlace(FileTransaction& files, const JournalRename& r, int& folderFd) {
    std::string key, why;
    const int err = files.openFolder(r.folder + r.page, folderFd, key, why);
    const std::string page = terminalSafe(r.folder + r.page);  // names from the journal are outside input
    if (err == ENOENT) return false;                           // the folder is gone, and its pages with it
    if (err != 0) cannotPlace(page, err, why);
    struct stat temp {};
    if (::fstatat(folderFd, r.temporary.c_str(), &temp, AT_SYMLINK_NOFOLLOW) != 0) return false;  // in place before
    if (!S_ISREG(temp.st_mode) || temp.st_nlink != 1 || temp.st_uid != ::geteuid()) {
        diagnoseFile(page, "left out: its temporary file is no page of this user's runs");
        return false;
    }
    struct stat old {};
    if (::fstatat(folderFd, r.page.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(old.st_mode) &&
        !S_ISLNK(old.st_mode))
        cannotPlace(page, 0, S_ISDIR(old.st_mode) ? "Is a directory" : "not a regular file");
    if (const int failed = files.disk().rename(folderFd, r.temporary, r.page)) cannotPlace(page, failed);
    return true;
}

// Removes one page of the journal that its run no longer writes: a regular
// file only (a link put in its place is left alone, and so is what it points
// to); its folder's descriptor in `folderFd`. False when there was nothing
// to do.
bool removeInPlace(FileTransaction& files, const JournalRemoval& r, int& folderFd) {
    std::string key, why;
    if (files.openFolder(r.folder + r.page, folderFd, key, why) != 0) return false;
    struct stat st {};
    if (::fstatat(folderFd, r.page.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return false;
    if (const int err = files.disk().remove(folderFd, r.page); err != 0 && err != ENOENT) {
        diagnoseFile(terminalSafe(r.folder + r.page), "cannot remove", err);
        return false;
    }
    return true;
}

// Whether the run that wrote `journal` may still be at work.
bool writerAlive(const Journal& journal) {
    if (journal.host != hostTag() || journal.pid == ::getpid()) return false;
    return ::kill(static_cast<pid_t>(journal.pid), 0) == 0 || errno != ESRCH;
}

}  // namespace

Recovery recoverPages(FileTransaction& files, const std::vector<std::string>& pages, bool siteLocked) {
    if (pages.empty()) return {};
    const std::string siteKey = fileFolderKey(pages.front());
    int site = -1;
    std::string key, why;
    if (files.openFolder(pages.front(), site, key, why) != 0) return {};
    const std::string shown = journalShownName(siteKey);

    std::string text;
    Found found = readJournal(site, shown, text);
    if (found == Found::kNone) return {};
    std::vector<std::string> keys;
    for (const std::string& page : pages) keys.push_back(fileFolderKey(page));
    Journal journal;
    std::vector<std::string> problems;
    if (found == Found::kText && !parseJournal(text, keys, journal, problems)) found = Found::kNoJournal;
    if (found == Found::kNoJournal) {
        diagnoseFile(shown, "not a journal of this program; removed");
        files.disk().remove(site, kJournalName);
        return {true, 0};
    }
    if (!siteLocked && writerAlive(journal)) return {};
    for (const std::string& problem : problems) diagnoseFile(shown, "left out " + problem);

    int placed = 0;
    std::vector<int> used;
    for (const JournalRename& r : journal.renames) {
        int folderFd = -1;
        if (!putInPlace(files, r, folderFd)) continue;
        ++placed;
        if (std::find(used.begin(), used.end(), folderFd) == used.end()) used.push_back(folderFd);
    }
    for (const JournalRemoval& r : journal.removals) {
        int folderFd = -1;
        if (!removeInPlace(files, r, folderFd)) continue;
        if (std::find(used.begin(), used.end(), folderFd) == used.end()) used.push_back(folderFd);
    }
    for (const int folderFd : used) files.disk().syncFolder(folderFd);
    files.disk().remove(site, kJournalName);
    files.disk().syncFolder(site);
    diagnoseFile(shown, "finished the site of an interrupted run; pages put in place: " + std::to_string(placed));
    return {true, placed};
}

}  // namespace zedo
