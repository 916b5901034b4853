// The checks that tell, before a file is announced, whether it could be
// written.
#include "publish/file_target.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "publish/transaction.h"

namespace zedo {

// Decides whether a target could be replaced and which files already in place are to be kept. A
// target path is split into folder and name, the folder is opened through the transaction, and the
// name is then examined relative to that open folder without following a link. Files to keep are
// registered either at once, or collected in separate parts by look and handed over together by
// keep.
int locateFileTarget(FileTransaction& files, const std::string& target, FileTarget& where) {
    where = FileTarget{};
    if (target.empty()) return ENOENT;
    if (target.back() == '/') return EISDIR;
    // PATH_MAX counts the closing NUL, so a path of exactly that length is already too long;
    // NAME_MAX does not count it, hence the different comparison below.
    if (target.size() >= PATH_MAX) return ENAMETOOLONG;
    const size_t slash = target.rfind('/');
    where.name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (where.name.size() > NAME_MAX) return ENAMETOOLONG;
    if (const int err = files.openFolder(target, where.folder, where.folderKey, where.why)) return err;

    struct stat st {};
    if (::fstatat(where.folder, where.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (S_ISLNK(st.st_mode)) {
            where.link = true;
        } else if (!S_ISREG(st.st_mode)) {
            where.why = "not a regular file";
            return EINVAL;
        } else {
            // A rename needs write permission on the folder only, so without this check a
            // write-protected file would be replaced. AT_EACCESS asks for the effective user, as a
            // real open would.
            if (::faccessat(where.folder, where.name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
            where.exists = true;
            where.status = st;
        }
    } else if (errno != ENOENT) {
        return errno;
    }
    // The new file is made and put in place in the folder.
    if (::faccessat(where.folder, ".", W_OK | X_OK, AT_EACCESS) != 0) return errno;
    return 0;
}

// PNG data is already compressed, so a gzip copy would gain next to nothing.
bool takesGzipCopy(const FileTransaction& files, const std::string& target) {
    return files.precompressing() && !target.ends_with(".png");
}

namespace {

// Whether `name` and, when `copied`, its gzip copy are regular files in the open folder.
bool regularInFolder(int folder, const std::string& name, bool copied) {
    auto regular = [folder](const std::string& file) {
        struct stat st {};
        return ::fstatat(folder, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    };
    return regular(name) && (!copied || regular(name + ".gz"));
}

// The name of `target` in its folder; empty when it cannot be a file's.
std::string nameInFolder(const std::string& target) {
    if (target.empty() || target.back() == '/' || target.size() >= PATH_MAX) return {};
    const size_t slash = target.rfind('/');
    return slash == std::string::npos ? target : target.substr(slash + 1);
}

}  // namespace

bool keepInPlace(FileTransaction& files, const std::string& target) {
    // one look at the file (and its copy) in its folder
    const std::string name = nameInFolder(target);
    if (name.empty()) return false;
    int folder = -1;
    std::string key, why;
    if (files.openFolder(target, folder, key, why) != 0) return false;
    const bool copied = takesGzipCopy(files, target);
    if (!regularInFolder(folder, name, copied)) return false;
    // Both names are registered only after both files were found, so a page whose copy is missing
    // is not kept by half.
    files.keep(key + name);
    if (copied) files.keep(key + name + ".gz");
    return true;
}

InPlaceFiles::InPlaceFiles(FileTransaction& files, int parts)
    : files_(files), parts_(static_cast<size_t>(std::max(parts, 1))) {}

// `part` indexes the parts directly and must lie from 0 to one below their number. Each part
// remembers the folders it has opened by path prefix: "site/a.html" and "site/b.html" share
// "site/", so the second needs no openFolder call. A folder that fails to open is not remembered
// and is tried again next time.
bool InPlaceFiles::look(int part, const std::string& target) {
    const std::string name = nameInFolder(target);
    if (name.empty()) return false;
    Part& mine = parts_[static_cast<size_t>(part)];
    const std::string_view prefix = std::string_view(target).substr(0, target.size() - name.size());
    const Folder* folder = nullptr;
    for (const Folder& f : mine.folders)
        if (f.prefix == prefix) folder = &f;
    if (!folder) {
        Folder f{std::string(prefix), -1, {}};
        std::string why;
        if (files_.openFolder(target, f.fd, f.key, why) != 0) return false;
        mine.folders.push_back(std::move(f));
        folder = &mine.folders.back();
    }
    const bool copied = takesGzipCopy(files_, target);
    if (!regularInFolder(folder->fd, name, copied)) return false;
    mine.kept.push_back(folder->key + name);
    if (copied) mine.kept.push_back(mine.kept.back() + ".gz");
    return true;
}

// Nothing that look found reaches the transaction before this call. The lists are emptied
// afterwards, so a second call does not register the same names again.
void InPlaceFiles::keep() {
    for (Part& p : parts_) {
        files_.keep(std::move(p.kept));
        p.kept.clear();
    }
}

}  // namespace zedo
