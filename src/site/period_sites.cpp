// The folders of the periods' sites and the design files copied into them.
#include "site/period_sites.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/diag.h"
#include "base/files.h"
#include "model/vocabulary.h"
#include "publish/file_target.h"
#include "publish/staged_file.h"
#include "publish/transaction.h"
#include "site/page_target.h"

namespace zedo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPageOpenError = "Can't >>open<< write your HTML file...\n  <%s>\n";

[[noreturn]] void cannotWrite(const std::string& shown, const std::string& file, const char* what, int err) {
    std::printf(kPageOpenError, shown.c_str());
    diagnoseFile(file, what, err);
    throw Fatal{1};
}

// The bytes of `file`: 0, or an errno.
int readAll(const std::string& file, std::string& bytes) {
    const OpenedFile opened = openForReading(file);
    if (opened.error) return opened.error;
    if (!opened.accepted()) return EINVAL;  // not a regular file
    const int fd = opened.fd;
    bytes.clear();
    std::vector<char> buffer(size_t{1} << 16);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return err;
        }
        if (n == 0) break;
        bytes.append(buffer.data(), static_cast<size_t>(n));
    }
    ::close(fd);
    return 0;
}

// Whether the file `name` in the open folder `folder` holds `bytes`.
bool holds(int folder, const std::string& name, const std::string& bytes) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    std::string old;
    std::vector<char> buffer(size_t{1} << 16);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || old.size() + static_cast<size_t>(n) > bytes.size()) {
            ::close(fd);
            return n == 0 && old == bytes;
        }
        old.append(buffer.data(), static_cast<size_t>(n));
    }
}

// Stages a copy of `from` as `to`, unless `to` holds the same bytes already.
// Like a page, the copy is forced to disk by the commit.
void stageCopy(FileTransaction& files, const std::string& from, const std::string& to) {
    std::string bytes;
    if (const int err = readAll(from, bytes)) {
        std::printf("Can't >>open<< read your subHeader file...\n  <%s>\n", from.c_str());
        diagnoseFile(from, "cannot read", err);
        throw Fatal{1};
    }
    FileTarget where;
    if (const int err = locateFileTarget(files, to, where)) {
        std::printf(kPageOpenError, to.c_str());
        if (where.why.empty())
            reportUnwritablePage(to, err, false);
        else
            diagnoseFileReason(to, "cannot write", where.why);
        throw Fatal{1};
    }
    if (where.exists && static_cast<size_t>(where.status.st_size) == bytes.size() &&
        holds(where.folder, where.name, bytes)) {
        files.keep(where.folderKey + where.name);  // still the run's file, as it is
        return;
    }
    std::string temporary;
    const int fd = files.createTemporary(where.folder, temporary);
    if (fd < 0) cannotWrite(to, to, "cannot write", errno);
    ::fchmod(fd, where.exists ? where.status.st_mode & 07777 : files.newFileMode());
    int err = 0;
    if (writeAll(fd, bytes.data(), bytes.size(), &err) < bytes.size() && err == 0) err = EIO;
    if (::close(fd) != 0 && err == 0) err = errno;  // the commit forces it to disk
    if (err != 0) {
        files.removeTemporary(where.folder, temporary);
        cannotWrite(to, to, "cannot write", err);
    }
    files.stage(
        StagedEntry{where.folder, where.folderKey, temporary, where.name, to, kPageOpenError, FileKind::kDesignCopy});
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Copies the design files of folder `from` into folder `to` (made as
// needed), sub-folders included but `skip` (the copy's own top folder,
// should it lie inside `from`).
void copyDesign(const fs::path& from, const std::string& to, const fs::path& skip, const std::string& shown,
                PeriodFolders& folders) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) entries.push_back(e);
    if (ec) return;  // no template folder: the templates' own error will tell
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    bool made = false;
    for (const fs::directory_entry& e : entries) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name[0] == '.' || endsWith(name, "Head.html")) continue;
        const bool folder = e.is_directory(ec) && !e.is_symlink(ec);
        if (!folder && !e.is_regular_file(ec)) continue;
        if (folder && fs::equivalent(e.path(), skip, ec)) continue;
        if (!made) {
            if (const int err = folders.make(to)) cannotWrite(shown, to, "cannot make folder", err);
            made = true;
        }
        const std::string target = to + "/" + name;
        if (folder)
            copyDesign(e.path(), target, skip, shown, folders);
        else
            stageCopy(folders.files(), e.path().string(), target);
    }
}

}  // namespace

std::string periodPath(const std::string& path, const std::string& name) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return name + "/" + path;
    return path.substr(0, slash + 1) + name + "/" + path.substr(slash + 1);
}

pathSet periodPaths(const pathSet& site, const std::string& name) {
    pathSet period = site;
    period.path = periodPath(site.path, name);
    // Every output name starts with the path: only that part changes.
    const auto moved = [&](const std::string& file) { return period.path + file.substr(site.path.size()); };
    for (std::string& file : period.pageFile) file = moved(file);
    period.plFileBase = moved(site.plFileBase);
    return period;
}

PeriodFolders::~PeriodFolders() {
    if (kept_ || made_.empty()) return;
    files_.discard();  // the run failed: its temporary files go first
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) ::rmdir(it->c_str());
}

int PeriodFolders::make(const std::string& folder) {
    // Each folder on the way, from the top.
    for (size_t at = 0; at != std::string::npos;) {
        const size_t slash = folder.find('/', at + 1);
        const std::string step = folder.substr(0, slash);
        at = slash;
        if (step.empty() || step == "/") continue;
        struct stat st {};
        if (::stat(step.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return ENOTDIR;
            continue;
        }
        if (errno != ENOENT) return errno;
        if (::mkdir(step.c_str(), 0777) != 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        made_.push_back(step);
    }
    return 0;
}

namespace {

// The folders below `from` (real folders, not hidden, never `skip`) as
// folders below `to`, each with a file name: "to/sub/x".
void designFolders(const fs::path& from, const std::string& to, const fs::path& skip, std::vector<std::string>& pages) {
    pages.push_back(to + "/x");
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name[0] == '.' || !e.is_directory(ec) || e.is_symlink(ec)) continue;
        if (fs::equivalent(e.path(), skip, ec)) continue;
        designFolders(e.path(), to + "/" + name, skip, pages);
    }
}

}  // namespace

std::vector<std::string> periodPageNames(const pathSet& site, const std::vector<PeriodOfPlay>& periods) {
    std::vector<std::string> all;
    const std::string templates = folderOf(site.path + site.dir + "x");
    std::error_code ec;
    const bool design = !fs::equivalent(templates, folderOf(site.pageFile[kPageMain]), ec);
    for (const PeriodOfPlay& p : periods) {
        const pathSet period = periodPaths(site, p.name);
        all.push_back(period.pageFile[kPageMain]);
        all.push_back(period.plFileBase + "0.html");
        for (std::string& page : boardFolderPages(period)) all.push_back(std::move(page));
        all.push_back(period.path + "matches/index.html");
        const std::string copies = folderOf(period.path + site.dir + "x");
        if (design) designFolders(templates, copies, copies, all);
    }
    // Only the folders there already: a folder looked for is looked for once
    // a run, and these are made later, when their site is written.
    std::vector<std::string> pages;
    for (std::string& page : all) {
        struct stat st {};
        if (::lstat(folderOf(page).c_str(), &st) == 0) pages.push_back(std::move(page));
    }
    return pages;
}

void preparePeriodSite(const pathSet& site, const pathSet& period, PeriodFolders& folders) {
    const std::string& mainPage = period.pageFile[kPageMain];
    const std::string pageFolder = folderOf(mainPage);
    if (const int err = folders.make(pageFolder)) cannotWrite(mainPage, pageFolder, "cannot make folder", err);
    const std::string playerFolder = folderOf(period.plFileBase + "0.html");
    if (const int err = folders.make(playerFolder)) cannotWrite(mainPage, playerFolder, "cannot make folder", err);
    for (const std::string& page : boardFolderPages(period)) {
        const std::string folder = folderOf(page);
        if (const int err = folders.make(folder)) cannotWrite(mainPage, folder, "cannot make folder", err);
    }

    // The design: the template folder's other files, unless that folder is
    // the site's own (then it holds the pages, the log and zo.cfg).
    const std::string templates = folderOf(site.path + site.dir + "x");
    std::error_code ec;
    if (fs::equivalent(templates, folderOf(site.pageFile[kPageMain]), ec)) return;
    const std::string copies = folderOf(period.path + site.dir + "x");
    copyDesign(templates, copies, copies, mainPage, folders);
}

}  // namespace zedo
